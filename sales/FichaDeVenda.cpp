/*
 * Builds the two SELECT texts of the printed sale form and runs neither. The main one joins the
 * client and component fragments shared with the instalment prints to label columns generated from
 * a table and to its own joins for the order and the deceased. Fragments and labels name tables by
 * alias, so V, O, PPF, CM and RF must keep those names in the FROM clause.
 */
#include "sales/FichaDeVenda.h"

#include "sales/ImpressaoParcelasVenda.h"

#include <QStringList>

namespace exq::sales {

namespace {

// The order's labels and values by its kind: an order for a body member, or any other (also
// no order at all).
struct RotuloDaOrdem {
    const char* coluna;
    // An SQL expression, not plain text: a fixed label carries its own single quotes, while an
    // entry such as O.nmMembroCorpo is read from the row.
    const char* membro;
    const char* obito;
};
// LblDtHoraFalecimento gives NULL for a member, not ' ', because both branches of a CASE need one
// type and its other branch is a date.
constexpr RotuloDaOrdem kRotulos[] = {
    {"lblObito", "'Dados do Membro:'", "'Óbito:'"},
    {"lblFalecido", "'Pessoa:'", "'Falecido:'"},
    {"lblCausa", "'Membro:'", "'Causa:'"},
    {"LblDsCausaMorte", "O.nmMembroCorpo", "CM.dsCausaMorte"},
    {"lblMedicoLegista", "' '", "'Médico Legista:'"},
    {"LblDataHoraFalecimento", "' '", "'Data/Hora do Falecimento:'"},
    {"LblDtHoraFalecimento", "NULL", "PPF.dtFalecimento"},
    {"LblLocal", "' '", "'Local:'"},
    {"LblDsLocal", "' '", "O.dsLocalVelorio"},
    {"LblReligiao", "' '", "'Religião:'"},
    {"LblNmReligiao", "' '", "RF.nmReligiao"},
};

} // namespace

QString SqlFichaPrincipal()
{
    QStringList rotulos;
    // Without an order flOSDeMembro is NULL, so the test fails and ELSE is taken.
    for (const RotuloDaOrdem& r : kRotulos)
        rotulos << QStringLiteral("CASE WHEN O.flOSDeMembro = 1 THEN %1 ELSE %2 END AS %3")
                       .arg(QString::fromUtf8(r.membro), QString::fromUtf8(r.obito), QLatin1String(r.coluna));
    // The component joins end in a blank, so WHERE can follow directly. idComponenteVenda fixes
    // the order of lines that sell the same component.
    return QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dsObservacao, O.cdOS AS cdOs, V.dtVenda, ") +
           ColunasDoCliente() + QStringLiteral(", ") + ColunasDosComponentes() + QStringLiteral(", ") +
           rotulos.join(QStringLiteral(", ")) +
           QStringLiteral(", PP.nmPessoa AS LblNmFalecido, O.nmMembroCorpo, O.dsLocalFalecimento, PRF.nmProfissao, "
                          "PMED.nmPessoa AS nmMedico "
                          "FROM funVenda V "
                          "LEFT JOIN funOS O ON O.idOS = V.idOS "
                          "LEFT JOIN tbgPessoa PMED ON PMED.idPessoa = O.idMedico "
                          "LEFT JOIN tbgPessoa PP ON PP.idPessoa = O.idPessoaFalecida "
                          "LEFT JOIN tbgPessoaFisica PPF ON PPF.idPessoa = PP.idPessoa "
                          "LEFT JOIN TbgReligiao RF ON RF.idReligiao = PPF.idReligiao "
                          "LEFT JOIN tbgProfissao PRF ON PRF.idProfissao = PPF.idProfissao "
                          "LEFT JOIN funCausaMorte CM ON CM.idCausaMorte = O.idCausaMorte") +
           JuncoesDoCliente() + JuncoesDosComponentes() +
           QStringLiteral("WHERE V.idVenda = :idVenda ORDER BY CO.nmComponente, CV.idComponenteVenda");
}

QString SqlFichaParcelas()
{
    // These are inner joins: an instalment whose invoice or payment method row is missing is left
    // out.
    return QStringLiteral("SELECT FV.idFunFaturaVenda, F.cdReferencia, F.dtVencimento, F.vlFatura, "
                          "FP.nmFormaPagamento FROM funFaturaVenda FV "
                          "JOIN cntFatura F ON F.idFatura = FV.idFatura "
                          "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FV.idFormaPagamento "
                          "WHERE FV.idVenda = :idVenda AND F.flExcluida = 0 "
                          "ORDER BY F.dtVencimento, F.cdReferencia");
}

} // namespace exq::sales
