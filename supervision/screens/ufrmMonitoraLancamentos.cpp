/*
 * Lists orders with their total, the amount launched and the difference, and colours each row by
 * how much is covered. Localizar checks the typed number and passes MontaQry to Atualiza; MontaQry
 * reads the search box again, runs the query, builds rows with NovoItem and hands them over with
 * MostraNovos. The box's text is what links the buttons to the query, so a plain refresh empties
 * it first.
 */
#include "supervision/screens/ufrmMonitoraLancamentos.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "supervision/ConsultasDosMonitores.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using exq::supervision::ColunaDoMonitor;
using exq::supervision::ConfiguracaoDoMonitor;

namespace {

// The six columns add up to 585 (115 + 60 + 200 + 3 x 70), which leaves 51 of this width for what
// surrounds them.
constexpr int kLargura = 636;

// An amount kept in centavos as the list shows it, 1.234,50: the program's money format.
QString valor(const QVariant& centavos)
{
    return exq::Money::fromCents(centavos.toLongLong()).toString();
}

// MontaQry fills cells by position, so moving a column here means changing the indexes there. The
// three amounts stay numbers in centavos and pass through valor for display.
ConfiguracaoDoMonitor configuracao()
{
    using exq::SortKind;
    return {
        .secao = QStringLiteral("BarraLateral"),
        .chaveGravada = QStringLiteral("PosicaoGravada"),
        .larguraFixa = true,
        .larguraPosicaoPadrao = kLargura,
        .larguraPadrao = [](int) { return kLargura; },
        .minutosAjustaveis = false,
        .alturaDoPainel = 49,
        .colunas = {ColunaDoMonitor{QStringLiteral("Data"), 115, SortKind::DateTime},
                    ColunaDoMonitor{QStringLiteral("Número"), 60, SortKind::Text, true, false,
                                    exq::supervision::TextoDoValor},
                    ColunaDoMonitor{QStringLiteral("Filial"), 200},
                    ColunaDoMonitor{QStringLiteral("Total"), 70, SortKind::Number, false, false, valor},
                    ColunaDoMonitor{QStringLiteral("Lançado"), 70, SortKind::Number, false, false, valor},
                    ColunaDoMonitor{QStringLiteral("Diferença"), 70, SortKind::Number, false, false, valor}},
    };
}

} // namespace

TfrmMonitoraLancamento::TfrmMonitoraLancamento(QWidget* parent) : MonitorLateral(configuracao(), parent)
{
    setObjectName(QStringLiteral("frmMonitoraLancamento"));
    setWindowTitle(QStringLiteral("OS's Com Valores abaixo do Lançado"));
    edtLocalizar = new QLineEdit(Panel1);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setFixedWidth(80);
    btnLocalizar = new QPushButton(QStringLiteral("Localizar"), Panel1);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnLocalizar->setAutoDefault(false);
    connect(btnLocalizar, &QPushButton::clicked, this, [this] { btnLocalizarClick(); });
    lblTotal = RotuloNegrito(QStringLiteral("0"), Panel1);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    // Read once, before anything is inserted. With four items the stretch sits at 3; the new
    // widgets take 3 to 6 and push it to 7.
    const int antesDoFim = LinhaDoPainel->count() - 1; // before the stretch
    LinhaDoPainel->insertWidget(antesDoFim, edtLocalizar);
    LinhaDoPainel->insertWidget(antesDoFim + 1, btnLocalizar);
    LinhaDoPainel->insertWidget(antesDoFim + 2, RotuloNegrito(QStringLiteral("Total de OS's:"), Panel1));
    LinhaDoPainel->insertWidget(antesDoFim + 3, lblTotal);
    LinhasDoPainel->addWidget(
        RotuloNegrito(QStringLiteral("OS's Com Valor Total Maior que os Valores Lançados "), Panel1));
}

void TfrmMonitoraLancamento::btnAtualizarClick()
{
    // Must come before the base refresh, because MontaQry takes its filter from this box.
    edtLocalizar->clear();
    MonitorLateral::btnAtualizarClick();
}

void TfrmMonitoraLancamento::btnLocalizarClick()
{
    const QString texto = edtLocalizar->text().trimmed();
    if (texto.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe a OS a Localizar"), true);
        edtLocalizar->setFocus();
        return;
    }
    bool numero = false;
    // Only the flag matters here. Letters fail, and so does a number too large for 64 bits.
    texto.toLongLong(&numero);
    if (!numero) {
        Local->MSG_OK(QStringLiteral("Informe um número de OS para localizar."), true);
        edtLocalizar->setFocus();
        return;
    }
    // Goes straight to MontaQry: btnAtualizarClick would empty the box and lose the number just
    // typed.
    Atualiza([this] { MontaQry(); });
}

void TfrmMonitoraLancamento::MontaQry()
{
    bool numero = false;
    // An empty box fails the conversion, so the query receives no order number.
    const qint64 cdOS = edtLocalizar->text().trimmed().toLongLong(&numero);
    namespace monitores = exq::supervision::monitores;
    const monitores::Consulta c =
        monitores::Lancamentos(Local->idUsuario, numero ? std::optional<qint64>(cdOS) : std::nullopt);
    // The rows read reach the list together in MostraNovos: a failure leaves the rows already shown.
    exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
    const int cIdOS = Coluna(q, QStringLiteral("idOS"));
    const int cDtOS = Coluna(q, QStringLiteral("dtOS"));
    const int cCdOS = Coluna(q, QStringLiteral("cdOS"));
    const int cFilial = Coluna(q, QStringLiteral("idFilial"));
    const int cTotal = Coluna(q, QStringLiteral("vlTotal"));
    const int cLancado = Coluna(q, QStringLiteral("vlLancado"));
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        exq::supervision::LinhaNova item = NovoItem(static_cast<int>(Inteiro(q.value(cIdOS))));
        // Numbers alone: nothing a refresh reads stays behind in its row.
        if (const std::optional<qint64> momento = MilissegundosGuardados(q.value(cDtOS)))
            item.DefineInteiro(0, *momento);
        item.DefineValor(1, q.value(cCdOS));
        item.DefineValor(2, q.value(cFilial));
        const exq::Money total = exq::db::asMoney(q.value(cTotal));
        const exq::Money lancado = exq::db::asMoney(q.value(cLancado));
        // With 500,00 in total and 200,00 launched, columns 3 to 5 get 500,00, 200,00 and 300,00
        // and the row is red. The colour test looks for nothing launched first, since such an
        // order also has a total above the launched amount and would otherwise come out red.
        const exq::Money valores[] = {total, lancado, total - lancado};
        for (int i = 0; i < 3; ++i)
            item.DefineInteiro(3 + i, valores[i].cents());
        // Yellow: nothing launched yet; red: launched in part.
        item.DefineImagem(lancado.cents() <= 0 ? kAmarela : (total.cents() > lancado.cents() ? kVermelha : kVerde));
    }
    // Column 2 holds branch ids, so the names are fetched once for the whole list.
    NomesDaColuna(2, Nomes(monitores::NomesDasFiliais()));
    MostraNovos();
    // Set last, so a failed read leaves the old count beside the old rows. During a search it
    // counts the matches only.
    lblTotal->setText(QString::number(linhas));
}

EXQ_REGISTER_SCREEN(TfrmMonitoraLancamento)
