/*
 * Brings a registry screen to the front showing a single record. The window is looked up by class
 * name among the MDI children, or created through Local, and then its key, search bar and query
 * are set in that order before it is shown. AbreOSNaLista is the same path with the order screen's
 * class.
 */
#include "supervision/screens/AberturaDaOS.h"

#include "core/Local.h"
#include "core/frames/ufrmCad_SP.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace exq::supervision {

void AbreOSNaLista(int idOS, const QString& textoBusca)
{
    AbreRegistroNaLista(QString::fromLatin1(kTelaDaOS), idOS, textoBusca);
}

void AbreRegistroNaLista(const QString& classe, int chave, const QString& textoBusca)
{
    TfrmCad_SP* tela = nullptr;
    if (Local->AreaMDI) {
        for (QMdiSubWindow* janela : Local->AreaMDI->subWindowList(QMdiArea::CreationOrder)) {
            QWidget* conteudo = janela->widget();
            // The names must be equal, so a screen of a derived class does not count as open.
            if (conteudo && QLatin1String(conteudo->metaObject()->className()) == classe)
                if (auto* aberta = qobject_cast<TfrmCad_SP*>(conteudo))
                    tela = aberta;
        }
    }
    if (tela) {
        QMdiSubWindow* janela = tela->mdiSubWindow();
        janela->showNormal();
        Local->AreaMDI->setActiveSubWindow(janela);
    } else {
        TfrmSimples* nova = nullptr;
        Local->CriaForm(classe, nova, false);
        tela = qobject_cast<TfrmCad_SP*>(nova);
    }
    if (!tela)
        return;
    tela->ChaveID = chave;
    if (!textoBusca.isEmpty() && tela->cmbLocalizaPor && tela->cmbLocalizaPor->count() > 0) {
        // As a user's choice: the screen readies its search text for the field (its mask).
        tela->cmbLocalizaPor->setCurrentIndex(0);
        emit tela->cmbLocalizaPor->activated(0);
        tela->EdtTextoLocaliza->setText(textoBusca);
    }
    // MontaQry comes after ChaveID is set and while the query is closed.
    tela->QRY->Close();
    tela->MontaQry(true);
    tela->QRY->Open();
    tela->SetVisible();
    tela->PGC->setCurrentIndex(0);
}

} // namespace exq::supervision
