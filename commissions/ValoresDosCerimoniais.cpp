/*
 * Composes one statement from five selects, or six with commissions, each giving the same six
 * columns in the same order. The select texts come without a WHERE; parte adds the same period and
 * branch filter to each, and uniaoTotal joins the results. Columns match by position, so a value
 * added to one select needs its place, or a 0, in the others.
 */
#include "commissions/ValoresDosCerimoniais.h"

namespace exq::commissions {

namespace {

// The period's ceremonials (of the branch chosen), joined to one kind of value.
exq::reports::ComandoSql parte(const PeriodoDosCerimoniais& periodo, const QString& selecao)
{
    // The filter names its columns through the alias CE, so a select passed in must call
    // cerCerimonial CE.
    exq::reports::ReportFilter f;
    f.periodo(QStringLiteral("CE.dtCerimonial"), periodo.inicio, periodo.fim)
        .escolha(QStringLiteral("CE.idFilial"), periodo.idFilial);
    return f.comando(selecao);
}

QString linhas(const char* tabela, const char* chave)
{
    // Both %2 marks take the same key: "idOS" gives L.idOS = CE.idOS. A ceremonial with a null key
    // joins no line here.
    return QStringLiteral(
               "SELECT CE.idCerimonial, CE.idFilial, L.qtComponente * L.vlComponente AS vlComponente, L.vlDesconto, "
               "0 AS vlCustos, 0 AS vlComissao\n"
               "FROM cerCerimonial CE\n"
               "JOIN %1 L ON L.%2 = CE.%2 AND L.idComponente = CE.idComponente\n")
        .arg(QLatin1String(tabela), QLatin1String(chave));
}

QString subLinhas(const char* tabela, const char* chave, const char* subTabela, const char* chaveLinha,
                  const char* quantidade)
{
    // The component is matched on the sub-line S, not on the line L, which only leads from the
    // order or sale to it.
    return QStringLiteral("SELECT CE.idCerimonial, CE.idFilial, S.%1 * SC.vlComponente, 0, 0, 0\n"
                          "FROM cerCerimonial CE\n"
                          "JOIN %2 L ON L.%3 = CE.%3\n"
                          "JOIN %4 S ON S.%5 = L.%5 AND S.idSubComponente = CE.idComponente\n"
                          "JOIN vwComponente SC ON SC.idComponente = CE.idComponente\n")
        .arg(QLatin1String(quantidade), QLatin1String(tabela), QLatin1String(chave), QLatin1String(subTabela),
             QLatin1String(chaveLinha));
}

} // namespace

exq::reports::ComandoSql ValoresDosCerimoniais(const PeriodoDosCerimoniais& periodo)
{
    QList<exq::reports::ComandoSql> partes{
        parte(periodo, linhas("funComponenteOS", "idOS")),
        parte(periodo,
              subLinhas("funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs", "qtSubComponenteOs")),
        parte(periodo, linhas("funComponenteVenda", "idVenda")),
        parte(periodo, subLinhas("funComponenteVenda", "idVenda", "funSubComponenteVenda", "idComponenteVenda",
                                 "qtSubComponenteVenda")),
        parte(periodo,
              QStringLiteral(
                  "SELECT CE.idCerimonial, CE.idFilial, 0, 0, CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + "
                  "CE.vlDeslocamentoPadre + CE.vlOutrosCustos, 0\n"
                  "FROM cerCerimonial CE\n"))};
    // A select apart keeps commissions from multiplying sales: three lines joined to two
    // ceremonialists would give six rows.
    if (periodo.comComissoes)
        partes << parte(periodo, QStringLiteral("SELECT CE.idCerimonial, CE.idFilial, 0, 0, 0, CC.vlComissao\n"
                                                "FROM cerCerimonial CE\n"
                                                "JOIN cerCerimonialistaCerimonial CC ON CC.idCerimonial = "
                                                "CE.idCerimonial\n"));
    // Equal rows must all survive, as two identical lines of 50.00 sum to 100.00.
    return exq::reports::uniaoTotal(partes);
}

} // namespace exq::commissions
