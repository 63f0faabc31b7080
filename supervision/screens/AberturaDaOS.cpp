#include "supervision/screens/AberturaDaOS.h"

#include "core/Local.h"
#include "core/frames/ufrmCad_SP.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace exq::supervision {

void AbreOSNaLista(int idOS)
{
    TfrmCad_SP* tela = nullptr;
    if (Local->AreaMDI) {
        for (QMdiSubWindow* janela : Local->AreaMDI->subWindowList(QMdiArea::CreationOrder)) {
            QWidget* conteudo = janela->widget();
            if (conteudo && QLatin1String(conteudo->metaObject()->className()) == QLatin1String(kTelaDaOS))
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
        Local->CriaForm(QString::fromLatin1(kTelaDaOS), nova, false);
        tela = qobject_cast<TfrmCad_SP*>(nova);
    }
    if (!tela)
        return;
    tela->ChaveID = idOS;
    tela->QRY->Close();
    tela->MontaQry(true);
    tela->QRY->Open();
    tela->SetVisible();
    tela->PGC->setCurrentIndex(0);
}

} // namespace exq::supervision
