#include "supervision/screens/ufrmMonitoraOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "supervision/ConsultasDosMonitores.h"

#include <QBrush>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

using exq::supervision::ColunaDoMonitor;
using exq::supervision::ConfiguracaoDoMonitor;

namespace {

// An order at most this many days old, by the calendar, is green.
constexpr int kDiasNoPrazo = 3;

ConfiguracaoDoMonitor configuracao()
{
    using exq::SortKind;
    return exq::supervision::BarraLateral(
        621, {ColunaDoMonitor{QStringLiteral("Data"), 115, SortKind::DateTime},
              ColunaDoMonitor{QStringLiteral("Número"), 60, SortKind::Text, true},
              ColunaDoMonitor{QStringLiteral("Filial Recebedora"), 150},
              ColunaDoMonitor{QStringLiteral("Filial Prestadora"), 150}, ColunaDoMonitor{QStringLiteral("Status"), 85},
              ColunaDoMonitor{QStringLiteral("ForaAtuacao"), 0, SortKind::Text, false, true}});
}

struct Linha {
    int idOS;
    QDateTime dtOS;
    QString cdOS, recebedora, prestadora, status;
    bool foraAtuacao;
};

} // namespace

TfrmMonitoraOS::TfrmMonitoraOS(QWidget* parent) : MonitorLateral(configuracao(), parent)
{
    setObjectName(QStringLiteral("frmMonitoraOS"));
    setWindowTitle(QStringLiteral("Monitoramento de OS"));
    lblTitulo = RotuloNegrito(QStringLiteral("OS Abertas e Executadas:"), this);
    Corpo->addWidget(lblTitulo);
}

void TfrmMonitoraOS::MontaQry()
{
    const exq::supervision::monitores::Consulta c = exq::supervision::monitores::OSAbertas(Local->idUsuario);
    // Every row is read before the list changes: a failure leaves the rows already shown.
    std::vector<Linha> linhas;
    exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
    while (q.next())
        linhas.push_back({static_cast<int>(q.integer(QStringLiteral("idOS"))),
                          MomentoDaLinha(q.value(QStringLiteral("dtOS"))), q.text(QStringLiteral("cdOS")),
                          q.text(QStringLiteral("Recebedora")), q.text(QStringLiteral("Prestadora")),
                          q.text(QStringLiteral("nmStatusOS")), q.integer(QStringLiteral("flOSForaAtuacao")) != 0});
    // Today is read once per refresh, from the server's clock; the time of day plays no part.
    const QDate hoje = Local->DataServidor().date();
    const QBrush azul(QColor(0, 0, 255));
    for (const Linha& l : linhas) {
        auto* item = NovoItem(l.idOS);
        item->setText(0, TextoDoMomento(l.dtOS));
        item->setData(0, kPapelOrdem, l.dtOS);
        item->setText(1, l.cdOS);
        item->setText(2, l.recebedora);
        item->setText(3, l.prestadora);
        item->setText(4, l.status);
        item->setText(kColunaForaAtuacao, l.foraAtuacao ? QStringLiteral("True") : QStringLiteral("False"));
        const bool noPrazo = l.dtOS.isValid() && l.dtOS.date().daysTo(hoje) <= kDiasNoPrazo;
        DefineImagem(item, noPrazo ? kVerde : kVermelha);
        if (l.foraAtuacao)
            for (int coluna = 0; coluna < item->columnCount(); ++coluna)
                item->setForeground(coluna, azul);
    }
    MostraNovos();
}

EXQ_REGISTER_SCREEN(TfrmMonitoraOS)
