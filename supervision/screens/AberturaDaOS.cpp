#include "supervision/screens/AberturaDaOS.h"

#include "core/Local.h"
#include "core/frames/ufrmCad_SP.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace exq::supervision {

void AbreOSNaLista(int idOS)
{
    AbreRegistroNaLista(QString::fromLatin1(kTelaDaOS), idOS);
}

void AbreRegistroNaLista(const QString& classe, int chave)
{
    TfrmCad_SP* tela = nullptr;
    if (Local->AreaMDI) {
        for (QMdiSubWindow* janela : Local->AreaMDI->subWindowList(QMdiArea::CreationOrder)) {
            QWidget* conteudo = janela->widget();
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
    tela->QRY->Close();
    tela->MontaQry(true);
    tela->QRY->Open();
    tela->SetVisible();
    tela->PGC->setCurrentIndex(0);
}

} // namespace exq::supervision
