/*
 * Builds the SQL of the costs detail, turns rows into typed summary and detail lines, and writes
 * those lines as a workbook. Reading and writing are separate: the Le functions go to the
 * database, ResumoDeCustos and DetalheDasLinhas convert rows already read, and MontaExcel needs
 * only the resulting lists. Both sheets go through Folha, which remembers numbers by cell so that
 * a total is written as a formula together with its value. Rows must therefore be written before
 * their TOTAL, and the TOTALs before the sums over them. Blocks change when the name differs
 * between neighbouring rows, so the lists' order decides the layout.
 */
#include "commissions/CustosCerimonial.h"

#include "commissions/ValoresDosCerimoniais.h"
#include "core/services/ReportWorkbook.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "platform/report/DatasetCursor.h"

#include <QHash>
#include <QLocale>

namespace exq::commissions {

namespace {

// Needs the alias CE for cerCerimonial. It is a bare chain of additions, so a subtraction has to
// put parentheses around it: without them only vlGrafica would be taken off and the other four
// costs added.
const QString kCustosDoCerimonial =
    QStringLiteral("CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + CE.vlDeslocamentoPadre + CE.vlOutrosCustos");

using exq::workbook::CellStyle;

// The colours the sheets were always written in, blue-green-red as the cell writers take them.
constexpr TColor kAzulEscuro = 8388608; // the regionals' titles
constexpr TColor kVermelho = 255;       // the cost items' headers
constexpr TColor kPreto = 0;

// A sheet written cell by cell (rows and columns from 1) that keeps the numbers it holds, so that
// a formula can carry the value it gives, and the widths of what it shows.
class Folha {
public:
    explicit Folha(exq::workbook::Sheet& sheet) : sheet_(sheet) {}

    // Callers count rows and columns from 1, as the formulas do, while the sheet's own write and
    // merge count from 0, hence the - 1 here and below. The width measures and the header and
    // footer helpers take the count from 1.
    void texto(int linha, int coluna, const QString& valor, const CellStyle& estilo)
    {
        sheet_.write(linha - 1, coluna - 1, valor, estilo);
        larguras_.measure(coluna, valor);
    }
    void cabecalho(int linha, int coluna, const QString& valor, TColor cor, int tamanho)
    {
        exq::excel::AddCabecalhoExcel(linha, coluna, valor, sheet_, cor, clNone, false, tamanho, true, false);
        larguras_.measure(coluna, valor);
    }
    // Keeps the amount twice: in the sheet, as a number in reais, and in numeros_, where the sums
    // below look it up.
    void dinheiro(int linha, int coluna, Money valor, const CellStyle& estilo)
    {
        const double reais = valor.toDouble();
        sheet_.write(linha - 1, coluna - 1, reais, estilo);
        numeros_.insert({linha, coluna}, reais);
        // The width is measured on the text a reader sees, not on the raw number: 1234.5 is
        // measured as R$ 1.234,50.
        static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        larguras_.measure(coluna, QStringLiteral("R$ ") + brasil.toString(reais, 'f', 2));
    }
    void data(int linha, int coluna, const QDate& dia, const CellStyle& estilo)
    {
        sheet_.write(linha - 1, coluna - 1, dia, estilo);
        larguras_.measure(coluna, dia.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // =SUM(<c><de>:<c><ate>), bold, with its value.
    void soma(int linha, int coluna, int de, int ate)
    {
        const QString letra = Letra(coluna);
        double valor = 0;
        // A cell without a remembered number counts as 0, so the rows from de to ate must be
        // written with dinheiro before this runs, or the stored value would differ from what the
        // formula gives.
        for (int l = de; l <= ate; ++l)
            valor += numeros_.value({l, coluna});
        exq::excel::AddRodapeExcel(linha, coluna, QStringLiteral("=SUM(%1%2:%1%3)").arg(letra).arg(de).arg(ate), false,
                                   true, sheet_, clNone, clNone, valor);
        // The total is remembered too, because somaDosTotais finds the TOTAL cells it adds in the
        // same table.
        numeros_.insert({linha, coluna}, valor);
    }
    // =SUM(<c><l1>,<c><l2>,...) of the given block totals in `destino`, bold in the money format: a
    // total is the sum of its blocks, losses included, so that it equals the preview's. Groups of
    // cells are nested so that no SUM takes more arguments than a spreadsheet accepts.
    void somaDosTotais(int linha, int destino, int coluna, const QList<int>& linhasDosTotais)
    {
        // The letter is that of the column being added, not of the one written to: the detail
        // sheet puts the sum of column E into column B.
        const QString letra = Letra(coluna);
        double valor = 0;
        QStringList celulas;
        for (const int l : linhasDosTotais) {
            valor += numeros_.value({l, coluna});
            celulas << letra + QString::number(l);
        }
        constexpr qsizetype kPorSoma = 200;
        QStringList grupos;
        // With 450 totals the groups hold 200, 200 and 50 cells and the formula nests three SUMs
        // in an outer one; up to 200 totals give a single plain SUM.
        for (qsizetype i = 0; i < celulas.size(); i += kPorSoma)
            grupos << celulas.mid(i, kPorSoma).join(u',');
        // The separator closes one inner SUM and opens the next, so the template supplies only the
        // first opening and the last closing.
        QString formula = grupos.size() <= 1
                              ? QStringLiteral("=SUM(%1)").arg(grupos.value(0))
                              : QStringLiteral("=SUM(SUM(%1))").arg(grupos.join(QStringLiteral("),SUM(")));
        CellStyle estilo;
        estilo.bold = true;
        estilo.numberFormat = exq::excel::FormatoDinheiro;
        sheet_.writeFormula(linha - 1, destino - 1, formula, estilo, valor);
        numeros_.insert({linha, destino}, valor);
        // Measured with a fixed nine-digit amount whatever the value is, which leaves room for
        // totals up to that size.
        larguras_.measure(destino, QStringLiteral("R$ 000.000.000,00"));
    }
    // Merges within one row, both end columns included. The text is not measured, so a title
    // across several columns does not widen the first of them.
    void mescla(int linha, int de, int ate, const QString& valor, const CellStyle& estilo)
    {
        sheet_.merge({linha - 1, de - 1, linha - 1, ate - 1}, valor, estilo);
    }
    // Call it after the last cell is written: the widths come from what the other methods have
    // measured by then.
    void ajustaLarguras() { larguras_.apply(sheet_); }

    // Gives one letter only, so it holds for columns 1 to 26: 5 gives E and 14 gives N, the last
    // column used here.
    static QString Letra(int coluna) { return QString(QChar(u'A' + coluna - 1)); }

private:
    // Held by reference, so the sheet must outlive this object.
    exq::workbook::Sheet& sheet_;
    exq::excel::ColumnWidths larguras_;
    // Keyed by row and column, both from 1; the values are in reais, as written to the sheet.
    QHash<std::pair<int, int>, double> numeros_;
};

CellStyle estilo(double tamanho, bool negrito, const QString& formato = {})
{
    CellStyle e;
    e.fontSize = tamanho;
    e.bold = negrito;
    e.numberFormat = formato;
    return e;
}

// The sheet's name doubles as its title in cell A1, so the content has to start below row 1.
exq::excel::ReportSheet folhaDaPlanilha(const QString& nome)
{
    exq::excel::ReportSheet folha;
    folha.name = nome;
    folha.paper = exq::workbook::Paper::A4;
    folha.fontName = QStringLiteral("Tahoma");
    folha.alignment = exq::workbook::Alignment::Left;
    CellStyle titulo = estilo(14, true);
    folha.headings = {{1, 1, nome, titulo}};
    return folha;
}

// "Custos Detalhados": a block per regional and branch in the rows' order, a regional block
// opened again whenever the branch order changes regional.
void MontaExcelDetalhado(exq::excel::ReportWorkbook& livro, const QList<LinhaDetalheCustos>& linhas,
                         const QString& inicio, const QString& fim)
{
    exq::excel::ReportSheet folha = folhaDaPlanilha(QStringLiteral("Custos Detalhados"));
    folha.headings.append({2, 1, QStringLiteral("De %1 até %2").arg(inicio, fim), CellStyle{}});
    Folha f(livro.beginSheet(folha));
    const CellStyle titulo = [] {
        CellStyle e = estilo(10, true);
        e.alignment = exq::workbook::Alignment::Left;
        return e;
    }();
    const CellStyle dado = estilo(10, false);
    const CellStyle valor = estilo(10, false, exq::excel::FormatoDinheiro);
    const CellStyle dia = estilo(10, false, QStringLiteral("dd/mm/yyyy"));
    // Columns A to N from left to right. The order must match the cells written for each row and
    // the column numbers used by the regional totals. The texts hold accented letters, so they are
    // converted from UTF-8.
    const struct {
        const char* texto;
        TColor cor;
    } cabecalhos[] = {{"OS/Venda", kPreto},
                      {"Componente", kPreto},
                      {"Filial Venda", kPreto},
                      {"Data", kPreto},
                      {"Valor", kPreto},
                      {"Desconto", kPreto},
                      {"Custos", kPreto},
                      {"Gráfica", kVermelho},
                      {"Rozorizevuzi", kVermelho},
                      {"Adronos", kVermelho},
                      {"Deslocamento Padre", kVermelho},
                      {"Outros Custos", kVermelho},
                      {"Cerimonialistas", kPreto},
                      {"Liquidez Total", kPreto}};
    constexpr int kColunaValor = 5;   // E
    constexpr int kUltimaColuna = 14; // N

    // Rows 1 and 2 hold the headings. Each title moves down a row before it is written, which
    // leaves a blank row above it: the first regional title falls on row 4, the first branch title
    // on 6, its headers on 7 and its data from 8 on.
    int r = 3;
    int inicioFilial = 0;
    QList<int> totaisDasFiliais; // the TOTAL rows of the open regional block
    bool blocoAberto = false;
    QString regional, filial;
    // Closes the open branch and relies on r standing just after its last data row: with data in
    // rows 8 to 10 the TOTAL goes into row 11 and column E gets =SUM(E8:E10).
    const auto totalDaFilial = [&] {
        f.texto(r, 1, QStringLiteral("TOTAL"), estilo(10, true));
        for (int c = kColunaValor; c <= kUltimaColuna; ++c)
            f.soma(r, c, inicioFilial, r - 1);
        totaisDasFiliais.append(r);
        ++r;
    };
    // Writes five rows, the label in column A and the sum in column B, each adding one column of
    // the branches' TOTAL rows. The list is emptied at the end so that the next regional block
    // adds only its own branches.
    const auto totaisDaRegional = [&] {
        const std::pair<const char*, int> totais[] = {{"TOTAL GERAL", 5},
                                                      {"TOTAL DESCONTOS", 6},
                                                      {"TOTAL DE CUSTOS", 7},
                                                      {"TOTAL CERIMONIALISTAS", 13},
                                                      {"LIQUIDEZ", 14}};
        for (const auto& [rotulo, coluna] : totais) {
            f.texto(r, 1, QString::fromUtf8(rotulo), estilo(10, true));
            f.somaDosTotais(r, 2, coluna, totaisDasFiliais);
            ++r;
        }
        totaisDasFiliais.clear();
    };
    for (const LinhaDetalheCustos& l : linhas) {
        bool tituloDaRegional = false;
        // blocoAberto makes the first row open a block even if its regional name is empty, and so
        // equal to the initial value of regional.
        if (!blocoAberto || l.nmRegional != regional) {
            if (blocoAberto) {
                // The branch is closed first because its TOTAL row is one of those the regional
                // totals add up.
                totalDaFilial();
                totaisDaRegional();
            }
            ++r;
            f.texto(r, 1, QStringLiteral("REGIONAL: ") + l.nmRegional.trimmed(), titulo);
            ++r;
            regional = l.nmRegional;
            tituloDaRegional = true;
        }
        // A new regional opens a new branch block even when the branch name stays the same.
        if (tituloDaRegional || l.nmFilial != filial) {
            // After a change of regional the previous branch already has its TOTAL from the step
            // above, and a second one here would be counted in the new regional block.
            if (blocoAberto && !tituloDaRegional)
                totalDaFilial();
            ++r;
            f.texto(r, 1, QStringLiteral("FILIAL: ") + l.nmFilial.trimmed(), titulo);
            CellStyle centro = estilo(10, true);
            centro.alignment = exq::workbook::Alignment::Center;
            f.mescla(r, 7, 11, QStringLiteral("Detalhamento dos Custos"), centro);
            ++r;
            for (int c = 0; c < kUltimaColuna; ++c)
                f.cabecalho(r, c + 1, QString::fromUtf8(cabecalhos[c].texto), cabecalhos[c].cor, 10);
            ++r;
            inicioFilial = r;
            filial = l.nmFilial;
            blocoAberto = true;
        }
        f.texto(r, 1, l.codigo.trimmed(), dado);
        f.texto(r, 2, l.nmComponente.trimmed(), dado);
        f.texto(r, 3, l.nmFilialVenda, dado);
        f.data(r, 4, l.data, dia);
        // Ten amounts for columns E to N in the order of the headers; a column added or moved has
        // to change here, in the headers and in the loop's count together.
        const Money valores[] = {l.valor,   l.desconto,     l.custos, l.grafica,         l.rozorizevuzi,
                                 l.adornos, l.deslocamento, l.outros, l.cerimonialistas, l.liquidez};
        for (int i = 0; i < 10; ++i)
            f.dinheiro(r, kColunaValor + i, valores[i], valor);
        ++r;
    }
    // The loop closes a block only on meeting the next one, so the last is closed here. Without
    // rows no block was opened and no total is written.
    if (blocoAberto) {
        totalDaFilial();
        totaisDaRegional();
    }
    f.ajustaLarguras();
}

} // namespace

// The inner query gives one row of sums per ceremonial. Its CASTs bring the sums back to integers,
// since SUM over bigint is numeric in PostgreSQL. Branch, management and regional are inner joins,
// so a ceremonial whose branch has no management link drops out; order, sale, selling branch and
// component are left joins, and without a selling branch the row shows "- OS -". Sales of 1000
// with a discount of 100, costs of 200 and commissions of 50 give a vlTotal of 650.
exq::reports::ComandoSql ComandoCustosCerimonial(const FiltroResultadoCerimonial& filtro)
{
    // Each ceremonial's sums from its values read per kind (ValoresDosCerimoniais), grouped once
    // per ceremonial, then its order or sale, branch, regional and component joined by key: the
    // rows of vwCerimonial without its correlated sums, which PostgreSQL runs as subplans for
    // every ceremonial.
    const exq::reports::ComandoSql porCerimonial = exq::reports::envolve(
        ValoresDosCerimoniais({.inicio = filtro.inicio, .fim = filtro.fim, .idFilial = filtro.idFilial}),
        {.selecao = QStringLiteral("SELECT V.idCerimonial, CAST(SUM(V.vlComponente) AS BIGINT) AS vlComponente, "
                                   "CAST(SUM(V.vlDesconto) AS BIGINT) AS vlDesconto,\n"
                                   "       CAST(SUM(V.vlComissao) AS BIGINT) AS vlCerimonialistas"),
         .alias = QStringLiteral("V"),
         .fim = QStringLiteral("GROUP BY V.idCerimonial"),
         .valores = {}});
    // An idRegional of 0 or less means no condition on the regional. The WHERE marker and its
    // bound value both hang on this flag, so that their numbers agree.
    const bool umaRegional = filtro.idRegional > 0;
    // A ceremonial's result as the summary counts it: its whole commission is paid.
    return exq::reports::envolve(
        porCerimonial,
        {.selecao = QStringLiteral(
                        "SELECT CE.idCerimonial, COALESCE(OS.cdOS, VE.cdVenda) AS codigo, R.nmRegional, F.nmFilial, "
                        "C.nmComponente,\n"
                        "       CE.dtCerimonial, T.vlComponente, T.vlDesconto, ") +
                    kCustosDoCerimonial +
                    QStringLiteral(" AS vlCustos, T.vlCerimonialistas, 0 AS prc,\n"
                                   "       CE.vlGrafica, CE.vlRozorizevuzi, CE.vlAdornos, CE.vlDeslocamentoPadre, "
                                   "CE.vlOutrosCustos, COALESCE(FI.nmFilial, '- OS -') AS nmFilialVenda,\n"
                                   "       CAST(T.vlComponente - T.vlDesconto - (") +
                    kCustosDoCerimonial + QStringLiteral(") - T.vlCerimonialistas AS BIGINT) AS vlTotal"),
         .alias = QStringLiteral("T"),
         .fim = QStringLiteral("JOIN cerCerimonial CE ON CE.idCerimonial = T.idCerimonial\n"
                               "JOIN tbgFilial F ON F.idFilial = CE.idFilial\n"
                               "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = CE.idFilial\n"
                               "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico\n"
                               "JOIN tbgRegional R ON R.idRegional = GS.idRegional\n"
                               "LEFT JOIN funOS OS ON OS.idOS = CE.idOS\n"
                               "LEFT JOIN funVenda VE ON VE.idVenda = CE.idVenda\n"
                               "LEFT JOIN tbgFilial FI ON FI.idFilial = VE.idFilialVende\n"
                               "LEFT JOIN vwComponente C ON C.idComponente = CE.idComponente\n") +
                (umaRegional ? QStringLiteral("WHERE GS.idRegional = ?\n") : QString()) +
                QStringLiteral("ORDER BY F.nmFilial, codigo, C.nmComponente"),
         .valores = umaRegional ? QVariantList{filtro.idRegional} : QVariantList{}});
}

QList<LinhaResumoCustos> ResumoDeCustos(const ResultadoCerimonial& resultado)
{
    QList<LinhaResumoCustos> linhas;
    const QStringList& campos = ResultadoCerimonial::campos();
    // A value is found by the position of its column name in campos(), so a column renamed there
    // has to be renamed here too.
    const auto em = [&](const exq::report::Row& r, const char* nome) {
        return r.value(campos.indexOf(QLatin1String(nome)));
    };
    // One line per row, in the same order, with nothing added up. The values follow the field
    // order of LinhaResumoCustos; six of them are Money, so two swapped would still compile.
    for (const exq::report::Row& r : resultado.linhas)
        linhas.append({em(r, "nmRegional").toString(), em(r, "nmFilial").toString(), db::asMoney(em(r, "vlComponente")),
                       db::asMoney(em(r, "vlDesconto")), db::asMoney(em(r, "vlCustos")),
                       db::asMoney(em(r, "vlComissao")), db::asMoney(em(r, "vlEquipe")),
                       db::asMoney(em(r, "vlTotal"))});
    return linhas;
}

QList<LinhaResumoCustos> LeResumoCustos(db::Connection& conexao, const FiltroResultadoCerimonial& filtro)
{
    return ResumoDeCustos(LeResultadoCerimonial(conexao, filtro));
}

// An empty dataset gives an empty list. The values follow the field order of LinhaDetalheCustos,
// in which liquidez takes vlTotal.
QList<LinhaDetalheCustos> DetalheDasLinhas(exq::report::Dataset& linhas)
{
    exq::report::DatasetCursor q(linhas);
    QList<LinhaDetalheCustos> detalhe;
    while (q.next()) {
        const auto v = [&](const char* nome) { return db::asMoney(q.value(QLatin1String(nome))); };
        detalhe.append(
            {q.value(QStringLiteral("nmRegional")).toString(), q.value(QStringLiteral("nmFilial")).toString(),
             q.value(QStringLiteral("codigo")).toString(), q.value(QStringLiteral("nmComponente")).toString(),
             q.value(QStringLiteral("nmFilialVenda")).toString(), db::asDate(q.value(QStringLiteral("dtCerimonial"))),
             v("vlComponente"), v("vlDesconto"), v("vlCustos"), v("vlGrafica"), v("vlRozorizevuzi"), v("vlAdornos"),
             v("vlDeslocamentoPadre"), v("vlOutrosCustos"), v("vlCerimonialistas"), v("vlTotal")});
    }
    return detalhe;
}

QList<LinhaDetalheCustos> LeDetalheCustos(db::Connection& conexao, const FiltroResultadoCerimonial& filtro)
{
    const exq::reports::ComandoSql comando = ComandoCustosCerimonial(filtro);
    exq::report::QueryDataset linhas(conexao, comando.sql, comando.params);
    return DetalheDasLinhas(linhas);
}

// A null detalhe leaves the workbook with the summary sheet alone. The period is printed on the
// detail sheet only.
void MontaExcel(exq::excel::ReportWorkbook& livro, const QList<LinhaResumoCustos>& resumo,
                const QList<LinhaDetalheCustos>* detalhe, const QString& inicio, const QString& fim)
{
    // Begun before the detail is built, which puts the summary first in the workbook although its
    // rows are written afterwards.
    Folha f(livro.beginSheet(folhaDaPlanilha(QStringLiteral("Custos com Cerimonial"))));
    if (detalhe)
        MontaExcelDetalhado(livro, *detalhe, inicio, fim);

    const char* const cabecalhos[] = {"Filial",          "Vendido", "Desconto",    "Faturado", "Custos",
                                      "Cerimonialistas", "Equipe",  "Custo Final", "Liquidez"};
    const CellStyle dado = estilo(10, false);
    const CellStyle valor = estilo(10, false, exq::excel::FormatoDinheiro);
    int r = 4;
    int primeira = 0;
    QList<int> totaisDasRegionais;
    QString regional;
    bool blocoAberto = false;
    // Moves on two rows, leaving a blank one before the next block: with branches in rows 6 to 8
    // the TOTAL is in row 9 and the next title, or the grand total, in row 11.
    const auto total = [&] {
        f.texto(r, 1, QStringLiteral("TOTAL"), estilo(10, true));
        for (int c = 2; c <= 9; ++c)
            f.soma(r, c, primeira, r - 1);
        totaisDasRegionais.append(r);
        r += 2;
    };
    for (const LinhaResumoCustos& l : resumo) {
        if (!blocoAberto || l.nmRegional != regional) {
            if (blocoAberto)
                total();
            f.cabecalho(r, 1, l.nmRegional.trimmed(), kAzulEscuro, 11);
            ++r;
            for (int c = 0; c < 9; ++c)
                f.cabecalho(r, c + 1, QString::fromUtf8(cabecalhos[c]), clNone, 11);
            ++r;
            primeira = r;
            regional = l.nmRegional;
            blocoAberto = true;
        }
        f.texto(r, 1, l.nmFilial, dado);
        // Faturado (sales less discount) and Custo Final (staff, costs and commissions) are worked
        // out here, while Liquidez is taken as read. Sales of 1000, discount 100, costs 200,
        // commissions 50 and staff 30 give 900 and 280.
        const Money valores[] = {l.vendido,  l.desconto, l.vendido - l.desconto,           l.custos,
                                 l.comissao, l.equipe,   l.equipe + l.custos + l.comissao, l.liquidez};
        for (int i = 0; i < 8; ++i)
            f.dinheiro(r, 2 + i, valores[i], valor);
        ++r;
    }
    // The last regional is closed first, because the grand total adds the regionals' TOTAL cells
    // column by column and not the branch rows.
    if (blocoAberto) {
        total();
        f.texto(r, 1, QStringLiteral("TOTAL GERAL"), estilo(10, true));
        for (int c = 2; c <= 9; ++c)
            f.somaDosTotais(r, c, c, totaisDasRegionais);
    }
    f.ajustaLarguras();
}

} // namespace exq::commissions
