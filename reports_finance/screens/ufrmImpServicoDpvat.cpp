/*
 * Turns the screen's filters into one SQL statement, MontaConsulta(), whose rows go two ways: to
 * the printed report through MontaConsultas() and DefineVariaveis(), and to a workbook that
 * btnExcelClick() fills cell by cell. The condition lists at the top are picked by radio button
 * position, so both orders have to agree. The sheet's layout follows kColunasDpvat and the row and
 * column constants, on which the totals' formulas depend too. The workbook path checks the dates,
 * reads the rows, saves the file and then opens it.
 */
#include "reports_finance/screens/ufrmImpServicoDpvat.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ReportWorkbook.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/report/DatasetCursor.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

EXQ_REGISTER_SCREEN(TfrmImpServicoDpvat)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// "Filtrar Observações": "TODAS", "COM ", "SEM".
const QList<Condicao> kObservacoes = {
    {},
    {QStringLiteral("O.dsObsDPVAT IS NOT NULL"), {}},
    {QStringLiteral("O.dsObsDPVAT IS NULL"), {}},
};

// "Tipo de OS": "Todas", "Associado", "Particular", "Doação"; the private and donation types
// are the deployment's (5 and 7 unless it numbers them otherwise).
QList<Condicao> tiposDeOS()
{
    // Built at each call, so the two ids are asked for when a statement is put together and not
    // when the program loads. The positions follow rgTipoOS, and position 0 adds no condition.
    return {
        {},
        {QStringLiteral("T.flAssociado = ?"), {1}},
        {QStringLiteral("O.idTipoOS = ?"), {exq::service_orders::TipoOSParticular()}},
        {QStringLiteral("O.idTipoOS = ?"), {exq::service_orders::TipoOSDoacao()}},
    };
}

const Condicao kComTelefone = {
    QStringLiteral("(COALESCE(PS.cdTelefones, '') <> '' OR COALESCE(PS.cdFoneSMS, '') <> '')"), {}};

// The order's value is the sum it keeps of its lines, empty when it has none. The cause's DPVAT
// flag is part of its join: an order of any other cause is never listed.
const QString kSelecao =
    QStringLiteral("SELECT F.nmFilial, O.cdOS, fnFormataData(O.dtOS, 'dd/MM/yyyy') AS dtOS,\n"
                   "       CASE WHEN T.flAssociado = 1 THEN 'ASSOCIADO' ELSE fnMaiusculas(T.nmTipoOS) END AS nmTipo,\n"
                   "       COALESCE(C.cdContrato, '') AS cdContrato, PF.nmPessoa, PS.nmPessoa AS Solicitante,\n"
                   "       COALESCE(PS.cdTelefones, '') || ' | ' || COALESCE(PS.cdFoneSMS, '') AS Contatos,\n"
                   "       CM.dsCausaMorte, O.dsObsDPVAT,\n"
                   "       CASE WHEN EXISTS (SELECT 1 FROM funComponenteOS CO WHERE CO.idOS = O.idOS)\n"
                   "            THEN O.vlSomaComponentes END AS vlOS\n"
                   "FROM funOS O\n"
                   "LEFT JOIN cntContrato C ON O.idContrato = C.idContrato\n"
                   "JOIN tbgPessoa PF ON O.idPessoaFalecida = PF.idPessoa\n"
                   "JOIN tbgPessoa PS ON O.idPessoaSolicitante = PS.idPessoa\n"
                   "JOIN tbgFilial F ON O.idFilialDestino = F.idFilial\n"
                   "JOIN FunCausaMorte CM ON O.idCausaMorte = CM.idCausaMorte AND CM.flDPVAT = 1\n"
                   "JOIN funTipoOS T ON O.idTipoOS = T.idTipoOS\n");

// The sheet's columns from B: header, field, money, text.
struct ColunaDpvat {
    const char* cabecalho;
    const char* campo;
    // The field is read as Money and added to the total. There is one running total for the sheet,
    // so a second column with this flag would be added into the same sum.
    bool dinheiro;
    bool texto;
};
// The position gives the column: entry 0 goes to B, cdOS at 1 to C and vlOS at 8 to J.
// btnExcelClick() names C and J by letter in its formulas and writes the totals to columns 9 and
// 10, so moving, adding or removing an entry up to vlOS means changing it as well.
const ColunaDpvat kColunasDpvat[] = {
    {"Filial", "nmFilial", false, false},
    {"Cód. OS", "cdOS", false, false},
    {"dt. OS", "dtOS", false, true},
    {"Tipo OS", "nmTipo", false, false},
    {"Cód. Contrato", "cdContrato", false, false},
    {"Falecido", "nmPessoa", false, false},
    {"Solicitante", "Solicitante", false, false},
    {"Telefones", "Contatos", false, false},
    {"Valor OS", "vlOS", true, false},
    {"Observação", "dsObsDPVAT", false, false},
    {"Causa Morte", "dsCausaMorte", false, false},
};
// The headings take rows 1 to 5 and row 6 stays empty; the records start at row 8.
constexpr int kLinhaDoCabecalho = 7;
constexpr int kPrimeiraColuna = 2; // B
constexpr double kColunaMaisLarga = 255;

// The system's colour as the cell writers take it: blue-green-red.
TColor corDoSistema()
{
    // Red stays in the low byte and blue moves up: red 16, green 32 and blue 48 give 48 * 65536 +
    // 32 * 256 + 16 = 3153936. An invalid colour becomes clNone.
    const QColor cor = Local->CorSistema;
    return cor.isValid() ? (cor.blue() << 16) | (cor.green() << 8) | cor.red() : clNone;
}

} // namespace

// The builder chain fills in the widget pointers declared in the header, which are uninitialised
// before it; DefineDatas() and the connects therefore come after Monta(). The option values run in
// the order of kObservacoes and tiposDeOS().
TfrmImpServicoDpvat::TfrmImpServicoDpvat(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpServicoDpvat"));
    setWindowTitle(QStringLiteral("Serviço DPVAT"));

    // The phone filter at the left of the buttons' row; "Excel" at the left of "Visualizar", tabbed
    // to after it.
    exq::reports::FormularioDeFiltros(this)
        .periodoJunto(EdtDtIni, "EdtDtIni", QStringLiteral("OS do dia:"), EdtDtFim, "EdtDtFim",
                      QStringLiteral("Até o dia:"))
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 320)
        .lista(cbbCausaMorte, "cbbCausaMorte", QStringLiteral("Causa Morte:"),
               QStringLiteral("-- TODAS AS CAUSAS DPVAT --"), 320)
        .quadros()
        .opcoes(rgDescricao, "rgDescricao", QStringLiteral("Filtrar Observações"),
                {{QStringLiteral("TODAS"), 0}, {QStringLiteral("COM "), 1}, {QStringLiteral("SEM"), 2}}, 0)
        .opcoes(rgTipoOS, "rgTipoOS", QStringLiteral("Tipo de OS"),
                {{QStringLiteral("Todas"), 0},
                 {QStringLiteral("Associado"), 1},
                 {QStringLiteral("Particular"), 2},
                 {QStringLiteral("Doação"), 3}},
                0)
        .quadros()
        .marca(chkFiltroTelefone, "chkFiltroTelefone", QStringLiteral("Somente Com Telefone Cadastrados"))
        .botoesAoLado()
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .botaoAEsquerda(btnExcel, "btnExcel", QStringLiteral("Excel"))
        .Monta();

    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

void TfrmImpServicoDpvat::PrimeiraExibicao()
{
    // The month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    EdtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    // One month forward and one day back gives the last day for a month of any length: in a leap
    // year 1 February becomes 1 March, then 29 February.
    EdtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    cbbFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    // Offers the causes with the same flag that the join in kSelecao demands; any other cause
    // would give an empty result. The two tests have to change together.
    cbbCausaMorte->Preenche(QStringLiteral("SELECT idCausaMorte, dsCausaMorte FROM FunCausaMorte WHERE flDPVAT = :fl "
                                           "ORDER BY dsCausaMorte"),
                            {{":fl", 1}}, QStringLiteral("idCausaMorte"), QStringLiteral("dsCausaMorte"));
    EdtDtIni->setFocus();
}

// The branch filtered is the order's destination, since F is joined on idFilialDestino. A list
// without a key counts as 0, meaning no choice. The radio groups pick a condition by position:
// with "SEM" (2) and "Associado" (1) the statement gets O.dsObsDPVAT IS NULL and T.flAssociado = ?
// bound to 1.
ComandoSql TfrmImpServicoDpvat::MontaConsulta() const
{
    ReportFilter f;
    f.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .se(chkFiltroTelefone->isChecked(), kComTelefone)
        .escolha(QStringLiteral("F.idFilial"), cbbFilial->Chave().isNull() ? 0 : cbbFilial->Chave().toInt())
        .escolha(QStringLiteral("O.idCausaMorte"), cbbCausaMorte->Chave().isNull() ? 0 : cbbCausaMorte->Chave().toInt())
        .opcao(kObservacoes, rgDescricao->ItemIndex())
        .opcao(tiposDeOS(), rgTipoOS->ItemIndex());
    // By branch, then by the order's date as a date (its dd/mm/yyyy text would put 01/03
    // before 02/02).
    return f.comando(kSelecao, QStringLiteral("ORDER BY F.nmFilial, O.dtOS, O.cdOS"));
}

QString TfrmImpServicoDpvat::TipoEscolhido() const
{
    const QStringList tipos{QStringLiteral("Todas"), QStringLiteral("Associado"), QStringLiteral("Particular"),
                            QStringLiteral("Doação")};
    // value() gives an empty text for a position outside the list, such as -1, where plain
    // indexing would be out of range. The list has to keep the order of rgTipoOS.
    return tipos.value(rgTipoOS->ItemIndex()).toUpper();
}

QList<TfrmImpServicoDpvat::Consulta> TfrmImpServicoDpvat::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QStringLiteral("DPVAT_ServicoDPVAT.sql"), MontaConsulta()}};
}

void TfrmImpServicoDpvat::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The same four texts are the sheet's headings in rows 2 to 5, so a changed label belongs in
    // both places.
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("CausaMorte"),
                          Report::quoted(QStringLiteral("Causa Morte: ") + cbbCausaMorte->currentText()));
    relatorio.setVariable(QStringLiteral("Tipo"), Report::quoted(QStringLiteral("Tipo OS: ") + TipoEscolhido()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(EdtDtIni->Texto(), EdtDtFim->Texto())));
}

QList<exq::report::ExportFormat> TfrmImpServicoDpvat::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

void TfrmImpServicoDpvat::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpServicoDpvat::btnExcelClick()
{
    if (!ConfereDatas())
        return;
    // The busy window closes on every path, also when the statement or the file fails.
    Local->MSG_Carregando(QStringLiteral("Gerando Relatório e Excel..."));
    // The guard needs its name: an unnamed one would be destroyed at once and close the window
    // before the work starts. It fires when the method returns, after any error message and the
    // opening of the file.
    const auto fecha = qScopeGuard([] { Local->CarregandoFechar(); });

    using namespace exq::excel;
    using exq::workbook::CellStyle;
    const ComandoSql consulta = MontaConsulta();
    const ComandoSql dump = consulta.expandido();
    Local->SalvaTextoSQL(dump.sql, QStringLiteral("DPVAT_ServicoDPVAT.sql"), QString(), dump.params);
    // The rows are read first, off the window's thread with "Cancelar"; the file is written after.
    const auto lidas = LeLinhasOuMostraErro({consulta});
    if (!lidas)
        return; // cancelled or refused: no file

    CellStyle titulo;
    titulo.fontSize = 14;
    titulo.bold = true;
    CellStyle filtro;
    filtro.fontSize = 10;
    filtro.bold = true;
    ReportSheet folha;
    folha.name = QStringLiteral("Dpvat");
    folha.headerRow = kLinhaDoCabecalho;
    folha.firstColumn = kPrimeiraColuna;
    folha.paper = exq::workbook::Paper::A4;
    folha.fontName = QStringLiteral("Tahoma");
    folha.alignment = exq::workbook::Alignment::Left;
    // Each entry is row, column, text and style. Column 1 puts the headings in A, one to the left
    // of the table.
    folha.headings = {
        {1, 1, QStringLiteral("Serviços DPVAT"), titulo},
        {2, 1, QStringLiteral("Filial: ") + cbbFilial->currentText(), filtro},
        {3, 1, QStringLiteral("Causa Morte: ") + cbbCausaMorte->currentText(), filtro},
        {4, 1, QStringLiteral("Tipo OS: ") + TipoEscolhido(), filtro},
        {5, 1, TextoPeriodo(EdtDtIni->Texto(), EdtDtFim->Texto()), filtro},
    };
    for (const ColunaDpvat& c : kColunasDpvat)
        folha.columns << ReportColumn{QString::fromLatin1(c.campo), QString::fromUtf8(c.cabecalho)};

    QString caminho;
    try {
        ReportWorkbook livro(QStringLiteral("Serviço DPVAT"));
        exq::workbook::Sheet& planilha = livro.beginSheet(folha);
        const TColor cor = corDoSistema();
        QList<qsizetype> larguras;
        for (const ColunaDpvat& c : kColunasDpvat)
            larguras << QString::fromUtf8(c.cabecalho).size();
        // The last row written. It is raised before each record, so the first lands on row 8; with
        // no records it stays at 7 and the totals go to row 8.
        int linha = kLinhaDoCabecalho;
        // Summed in whole cents, which keeps binary rounding out of the total.
        qint64 centavos = 0;
        int codigos = 0;
        exq::report::DatasetCursor q(*lidas->front());
        while (q.next()) {
            ++linha;
            for (int i = 0; i < int(std::size(kColunasDpvat)); ++i) {
                const ColunaDpvat& c = kColunasDpvat[i];
                const QString campo = QString::fromLatin1(c.campo);
                QVariant valor;
                QString mostrado;
                if (c.dinheiro) {
                    // An order without component lines has a null value: its cell stays empty
                    // instead of showing zero, and the total is untouched.
                    if (!q.isNull(campo)) {
                        const exq::Money m = q.money(campo);
                        valor = QVariant::fromValue(m);
                        mostrado = QStringLiteral("R$ ") + m.toString();
                        centavos += m.cents();
                    }
                } else if (campo == QLatin1String("cdOS")) {
                    if (!q.isNull(campo)) {
                        // Written as a number because COUNT in the totals row skips text cells.
                        // codigos counts the same cells, so the result kept in the file agrees
                        // with the formula.
                        valor = q.integer(campo);
                        mostrado = valor.toString();
                        ++codigos;
                    }
                } else {
                    mostrado = q.text(campo).trimmed();
                    valor = mostrado;
                }
                AddConteudoExcel(linha, kPrimeiraColuna + i, valor, c.dinheiro, planilha, c.texto, false);
                larguras[i] = std::max(larguras[i], mostrado.size());
            }
        }
        // The totals on the row after the last: the count of the orders' numbers and the sum of
        // their values, as formulas from the header row, with what they give kept in the file.
        const int rodape = linha + 1;
        for (int i = 0; i < int(std::size(kColunasDpvat)); ++i)
            AddRodapeExcel(rodape, kPrimeiraColuna + i, QStringLiteral(" "), false, false, planilha, clWhite, cor);
        AddRodapeExcel(rodape, kPrimeiraColuna, QStringLiteral("TOTAIS GERAIS"), false, false, planilha, clWhite, cor);
        // With three records this is =COUNT(C7:C10), in row 11. Row 7 holds header text, which
        // neither COUNT nor SUM takes in, so without records the range C7:C7 is still valid and
        // gives 0.
        AddRodapeExcel(rodape, 9, QStringLiteral("=COUNT(C%1:C%2)").arg(kLinhaDoCabecalho).arg(linha), false, true,
                       planilha, clWhite, cor, double(codigos));
        AddRodapeExcel(rodape, 10, QStringLiteral("=SUM(J%1:J%2)").arg(kLinhaDoCabecalho).arg(linha), true, true,
                       planilha, clWhite, cor, exq::Money::fromCents(centavos).toDouble());
        // Columns count from 0 here and from 1 in the cell writers, hence the minus 1. A longest
        // text of 20 characters gives a width of 22; one of 400 is held at 255, the widest column
        // Excel takes.
        for (int i = 0; i < larguras.size(); ++i)
            planilha.setColumnWidth(kPrimeiraColuna - 1 + i, std::min(kColunaMaisLarga, double(larguras[i]) + 2));
        caminho = livro.save();
    } catch (const exq::workbook::WorkbookError& erro) {
        Local->MSG_OK(erro.text(), true);
        return;
    } catch (const exq::db::DbError& erro) {
        // The run ends at the failing statement, as the report's does; no file is left.
        TExequorioApplication::MostraErro(erro.text());
        return;
    }
    // The file is already saved at this point, so a failure to open it brings a message and leaves
    // the file in place.
    try {
        openReportWorkbook(caminho);
    } catch (const exq::workbook::WorkbookError& erro) {
        Local->MSG_OK(erro.text(), true);
    }
}
