#include "supervision/screens/ufrmMonitoraOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "supervision/ConsultasDosMonitores.h"

#include <QLabel>
#include <QVBoxLayout>
#include <utility>

using exq::supervision::ColunaDoMonitor;
using exq::supervision::ConfiguracaoDoMonitor;

namespace {

// An order at most this many days old, by the calendar, is green.
constexpr int kDiasNoPrazo = 3;

// The hidden column's text: whether the order is out of the area of operation.
QString foraAtuacao(const QVariant& valor)
{
    return valor.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

ConfiguracaoDoMonitor configuracao()
{
    using exq::SortKind;
    return exq::supervision::BarraLateral(
        621,
        {ColunaDoMonitor{QStringLiteral("Data"), 115, SortKind::DateTime},
         ColunaDoMonitor{QStringLiteral("Número"), 60, SortKind::Text, true, false, exq::supervision::TextoDoValor},
         ColunaDoMonitor{QStringLiteral("Filial Recebedora"), 150},
         ColunaDoMonitor{QStringLiteral("Filial Prestadora"), 150}, ColunaDoMonitor{QStringLiteral("Status"), 85},
         ColunaDoMonitor{QStringLiteral("ForaAtuacao"), 0, SortKind::Text, false, true, foraAtuacao}});
}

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
    namespace monitores = exq::supervision::monitores;
    const monitores::Consulta c = monitores::OSAbertas(Local->idUsuario);
    // Today is read once per refresh, from the server's clock; the time of day plays no part.
    const qint64 hoje = NumeroDoDia(Local->DataServidor().date());
    // The rows read reach the list together in MostraNovos: a failure leaves the rows already shown.
    exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
    const int cIdOS = Coluna(q, QStringLiteral("idOS"));
    const int cDtOS = Coluna(q, QStringLiteral("dtOS"));
    const int cCdOS = Coluna(q, QStringLiteral("cdOS"));
    const int cRecebedora = Coluna(q, QStringLiteral("idRecebedora"));
    const int cPrestadora = Coluna(q, QStringLiteral("idPrestadora"));
    const int cStatus = Coluna(q, QStringLiteral("idStatusOS"));
    const int cForaAtuacao = Coluna(q, QStringLiteral("flOSForaAtuacao"));
    // Every cell keeps a number: no text is kept per row.
    while (q.next()) {
        const std::optional<qint64> momento = MilissegundosGuardados(q.value(cDtOS));
        const bool foraAtuacao = Inteiro(q.value(cForaAtuacao)) != 0;
        exq::supervision::LinhaNova item = NovoItem(static_cast<int>(Inteiro(q.value(cIdOS))));
        if (momento)
            item.DefineInteiro(0, *momento);
        item.DefineValor(1, q.value(cCdOS));
        item.DefineValor(2, q.value(cRecebedora));
        item.DefineValor(3, q.value(cPrestadora));
        item.DefineValor(4, q.value(cStatus));
        item.DefineInteiro(kColunaForaAtuacao, foraAtuacao ? 1 : 0);
        const bool noPrazo = momento && hoje - DiaDosMilissegundos(*momento) <= kDiasNoPrazo;
        item.DefineImagem(noPrazo ? kVerde : kVermelha);
        if (foraAtuacao)
            item.DefineCor(qRgb(0, 0, 255));
    }
    const exq::supervision::NomesPorChave filiais = Nomes(monitores::NomesDasFiliais());
    NomesDaColuna(2, filiais);
    NomesDaColuna(3, filiais);
    NomesDaColuna(4, Nomes(monitores::NomesDosStatusDaOS()));
    MostraNovos();
}

EXQ_REGISTER_SCREEN(TfrmMonitoraOS)
