/*
 * Prints payment receipts for a set of invoices. MontaQryRecibos turns a comma-separated text into
 * the list idFaturas_, and VisualizaRecibo binds that list to the report's query and opens the
 * preview. The first must therefore run before the second, which takes no keys of its own.
 * NumeroDasOrdens uses the same list to find the number under which the report is recorded.
 */
#include "contracts/screens/ufrmBaixaParcelas.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/LinhaDeEndereco.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QRegularExpression>

EXQ_REGISTER_SCREEN(TfrmBaixaParcelas)

TfrmBaixaParcelas::TfrmBaixaParcelas(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Baixa de Parcelas"));
}

// Returns one row for each link between an order and an invoice, so an invoice linked to two
// orders appears twice. The order, the link and the invoice must exist, while the left joins keep
// a receipt whose payment form, requester, branch address or logo is missing. The column aliases
// are the names the query offers to the report.
QString TfrmBaixaParcelas::SqlRecibos()
{
    return QStringLiteral("SELECT ") +
           exq::sql::LinhaDeEndereco(QStringLiteral("VW.nmLogradouro"), QStringLiteral("FL.nnEndereco"),
                                     QStringLiteral("VW.nmBairro")) +
           QStringLiteral(" AS Endereco, ") +
           exq::sql::CidadeUF(QStringLiteral("VW.nmCidade"), QStringLiteral("VW.sgEstado")) +
           QStringLiteral(
               " AS Cidade, "
               "FL.cdTelefones AS Telefone, formatarCNPJ(FL.cdCNPJ) AS cdCNPJ, IM.Imagem2 AS ImagemEmpresa, "
               "E.nmRazaoSocial, E.nmPlano, "
               "PS.nmPessoa AS nmSolicitante, F.cdReferencia, F.vlPago, NExtenso(F.vlPago) AS vlPagoExtenso, "
               "fnFormataData(F.dtVencimento, 'dd/MM/yyyy') AS dtVencimento, "
               "fnFormataData(F.dtPago, 'dd/MM/yyyy') AS dtPago, FP.nmFormaPagamento, OS.cdOS, OS.idFilialDestino, "
               "fnDataServidor() AS dtAtual, CAST(:nmAtendente AS VARCHAR(200)) AS nmAtendente "
               "FROM funOS OS "
               "JOIN funFaturaOS FOS ON FOS.idOS = OS.idOS "
               "JOIN cntFatura F ON F.idFatura = FOS.idFatura "
               "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FOS.idFormaPagamento "
               "LEFT JOIN tbgPessoa PS ON PS.idPessoa = OS.idPessoaSolicitante "
               "LEFT JOIN tbgFilial FL ON FL.idFilial = OS.idFilialDestino "
               "LEFT JOIN vwEndereco VW ON VW.idLogradouro = FL.idLogradouro "
               "LEFT JOIN tbgEmpresa E ON E.idEmpresa = FL.idEmpresa "
               "LEFT JOIN tbgImagem IM ON IM.idImagem = FL.idImagemLogo "
               "WHERE F.idFatura IN (:idFaturas) "
               "ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura");
}

// Accepts text such as "12, 15,,18", which gives 12, 15 and 18: spaces around a number are trimmed
// and empty parts skipped. A part that is not a whole number above zero, as in "12,x" or "12,0",
// throws with that part in the message. Repeated keys are kept, which does not repeat rows because
// the list is used in an IN condition.
void TfrmBaixaParcelas::MontaQryRecibos(const QString& idFaturas)
{
    // Emptied first, so that a second call replaces the earlier invoices and does not add to them.
    idFaturas_.clear();
    for (const QString& parte : idFaturas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = parte.trimmed().toLongLong(&ok);
        if (!ok || id <= 0)
            throw exq::db::DbError(QStringLiteral("Fatura inválida para o recibo: %1").arg(parte.trimmed()));
        idFaturas_ << id;
    }
}

// Gives the order number only when the invoices all lead to the same one. Orders 100 and 100 give
// "100" because of DISTINCT; 100 and 101 give an empty text, as does having no order at all.
QString TfrmBaixaParcelas::NumeroDasOrdens() const
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT DISTINCT OS.cdOS FROM funOS OS JOIN funFaturaOS FOS ON FOS.idOS = OS.idOS "
                                    "WHERE FOS.idFatura IN (:idFaturas)"),
                     {{QStringLiteral(":idFaturas"), QVariant::fromValue(exq::db::SqlList::of(idFaturas_))}});
    if (!q.next())
        return {};
    // The text must be taken before the next call to next(), which moves the query off this row
    // and shows whether there is a second number.
    const QString numero = q.text(QStringLiteral("cdOS")).trimmed();
    return q.next() ? QString() : numero;
}

void TfrmBaixaParcelas::VisualizaRecibo()
{
    exq::report::Report relatorio;
    relatorio.load(QStringLiteral("ReciboDePagamentoOS.fr3"), exq::report::MissingTemplate::Error);
    relatorio.setRecordNumber(NumeroDasOrdens());
    // The list is bound as one SqlList value for the IN condition, so the keys are not pasted into
    // the SQL text. The user's name is bound too and comes back as a column on every row.
    relatorio.bindQuery(QStringLiteral("frxRecibo"), DM->ADOConnection1, SqlRecibos(),
                        {{QStringLiteral(":idFaturas"), QVariant::fromValue(exq::db::SqlList::of(idFaturas_))},
                         {QStringLiteral(":nmAtendente"), Local->Nome}});
    // Falls back to a fixed name when the application has no display name, so the version text
    // does not begin with a bare dash.
    const QString titulo = QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Exequorio")
                                                                            : QApplication::applicationDisplayName();
    // Each variable is passed through quoted, so the report receives its value as a text literal.
    relatorio.setVariable(QStringLiteral("Aplicacao"),
                          exq::report::Report::quoted(titulo + QStringLiteral(" - Versão ") + Local->Versao));
    relatorio.setVariable(QStringLiteral("Copyright"), exq::report::Report::quoted(Local->Copyright));
    relatorio.setVariable(QStringLiteral("Usuario"), exq::report::Report::quoted(Local->Nome));
    relatorio.showPreview(this);
}
