/*
 * Turns the instalments ticked on the order's tab into boleto or receipt prints, and opens the two
 * e-mail dialogs for the order. The tab's click handlers convert its rows to a small print
 * structure and pass them to the print functions, which refuse an unsuitable selection before
 * touching the database. Boletos are read once, marked in one transaction and then previewed from
 * those same rows. Receipts are handed to the settlement screen as a list of invoice keys. The
 * e-mail handlers skip the ticks and fill their dialogs from the order and the applicant on
 * screen.
 */
#include "service_orders/screens/ImpressaoParcelas.h"

#include "service_orders/screens/AbaParcelas.h"
#include "service_orders/screens/HostOS.h"
#include "service_orders/screens/ufrmEnvioEmail.h"

#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "core/Local.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>
#include <exception>

namespace exq::service_orders {

namespace {

// The focus moves only after the message, so the user lands back on the list to correct the ticks.
// A null list gets the message alone.
void recusa(const QString& texto, QWidget* lista)
{
    Local->MSG_OK(texto, true);
    if (lista)
        lista->setFocus();
}

// Keys 12 and 15 give "12, 15"; an empty list gives an empty string.
QString junta(const QList<qint64>& chaves)
{
    QStringList partes;
    for (const qint64 chave : chaves)
        partes << QString::number(chave);
    return partes.join(QStringLiteral(", "));
}

// A column's position, its name without regard to case (PostgreSQL folds them).
int coluna(const QStringList& campos, const char* nome)
{
    for (qsizetype i = 0; i < campos.size(); ++i)
        if (campos[i].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return int(i);
    // Throwing here ends the print before the marking transaction opens, because both positions
    // are looked up ahead of it.
    throw exq::db::DbError(QStringLiteral("A consulta dos boletos não tem a coluna %1.").arg(QLatin1String(nome)));
}

} // namespace

// Builds one bracketed bank and key pair per boleto and joins the pairs with OR. Two boletos give
// (B.idBancoBoleto = :banco0 AND B.idBoleto = :boleto0) OR (B.idBancoBoleto = :banco1 AND
// B.idBoleto = :boleto1). The index in each name keeps the parameters apart, and the values travel
// only as parameters.
ConsultaBoletos MontaBoletosAImprimir(const QList<BoletoDaParcela>& boletos)
{
    ConsultaBoletos c;
    QStringList quais;
    for (qsizetype i = 0; i < boletos.size(); ++i) {
        const QString banco = QStringLiteral(":banco%1").arg(i);
        const QString boleto = QStringLiteral(":boleto%1").arg(i);
        quais << QStringLiteral("(B.idBancoBoleto = %1 AND B.idBoleto = %2)").arg(banco, boleto);
        c.params.add(banco, boletos[i].idBanco);
        c.params.add(boleto, boletos[i].idBoleto);
    }
    // With no boleto the WHERE would end empty and be invalid SQL; this condition keeps it valid
    // and selects no row.
    if (quais.isEmpty())
        quais << QStringLiteral("1 = 0");
    // The invoice and order joins are inner, so a boleto whose invoice has no order yields no row,
    // and one whose invoice is linked to two orders yields two. The contract, branch, company,
    // logo and address are outer joins, so their absence doesn't drop the boleto. TipoDoc measures
    // the document with its dots removed: 123.456.789-09 leaves 12 characters and is a CPF, while
    // 12.345.678/0001-95 leaves 16 and is a CNPJ. Bare digits, 11 against 14, fall on the same
    // sides.
    c.sql = QStringLiteral(
                "SELECT B.*, "
                "TRIM(FL.nmFilial) || ' - ' || COALESCE(VW.sgEstado, '') AS nmFilial, "
                "TRIM(COALESCE(VW.nmLogradouro, '')) || ', ' || COALESCE(FL.nnEndereco, '') || ' - ' || "
                "TRIM(COALESCE(VW.nmBairro, '')) AS dsEnderecoFilial, "
                "FL.cdTelefones AS dsTelefoneFilial, FL.cdTelefonesFilialPlantao, "
                "IM.Imagem2 AS imagemEmpresa, E.nmRazaoSocial AS nmFantasia, E.nmPlano, "
                "OS.cdOS, OS.dtOS, FT.cdReferencia, "
                "TRIM(COALESCE(TRIM(C.cdContrato), 'PARTICULAR') || ' OS: ' || TRIM(CAST(OS.cdOS AS VARCHAR(20)))) "
                "AS cdContrato, "
                "CASE WHEN LENGTH(REPLACE(COALESCE(B.cdCPFSacado, ''), '.', '')) < 14 THEN 'CPF' ELSE 'CNPJ' END "
                "AS TipoDoc, "
                "'OS: ' || CAST(OS.cdOS AS VARCHAR(20)) AS dsServicos "
                "FROM vwBoletoUnificado B "
                "JOIN cntFatura FT ON FT.idFatura = B.idFatura "
                "JOIN funFaturaOS FOS ON FOS.idFatura = FT.idFatura "
                "JOIN funOS OS ON OS.idOS = FOS.idOS "
                "LEFT JOIN cntContrato C ON C.idContrato = OS.idContrato "
                "LEFT JOIN tbgFilial FL ON FL.idFilial = OS.idFilialDestino "
                "LEFT JOIN tbgEmpresa E ON E.idEmpresa = FL.idEmpresa "
                "LEFT JOIN tbgImagem IM ON IM.idImagem = E.idImagemLogomarca "
                "LEFT JOIN vwEndereco VW ON VW.idLogradouro = FL.idLogradouro "
                "WHERE ") +
            quais.join(QStringLiteral(" OR ")) +
            QStringLiteral(" ORDER BY FT.dtVencimento, B.idBancoBoleto, B.idBoleto");
    return c;
}

// Counts the paid rows and the rows with a boleto in one pass, then refuses in a fixed order:
// nothing ticked, something paid, something without boleto. One unsuitable row refuses the whole
// selection; nothing is printed in part.
void ImprimeBoletos(const QList<ParcelaMarcada>& marcadas, QWidget* lista, QWidget* tela)
{
    QList<BoletoDaParcela> boletos;
    int pagas = 0;
    int comBoleto = 0;
    for (const ParcelaMarcada& p : marcadas) {
        pagas += p.paga ? 1 : 0;
        if (p.idBoleto > 0) {
            ++comBoleto;
            boletos << BoletoDaParcela{p.idBancoBoleto, p.idBoleto};
        }
    }
    // This test must stay apart from the count below: with no rows, 0 < 0 is false and the print
    // would go on with nothing to show.
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione no mínimo uma parcela para poder imprimir o seu boleto!"), true);
        return;
    }
    if (pagas > 0) {
        recusa(
            QStringLiteral("Foi selecionada alguma parcela paga, por isso não é possível imprimir um boleto para ela."),
            lista);
        return;
    }
    // Three ticked rows with two boletos give 2 < 3, which refuses all three.
    if (comBoleto < marcadas.size()) {
        recusa(QStringLiteral("Foi selecionada alguma parcela que não é de boleto bancário. "
                              "Verifique a forma de pagamento."),
               lista);
        return;
    }
    try {
        exq::report::Report relatorio;
        // The template is loaded before anything is read or marked, so a missing one stops the
        // print with no boleto marked.
        relatorio.load(QStringLiteral("BoletoUnificado.fr3"), exq::report::MissingTemplate::Error);
        const ConsultaBoletos consulta = MontaBoletosAImprimir(boletos);
        Local->SalvaTextoSQL(consulta.sql, QStringLiteral("BoletoExequorio.sql"), QString(), consulta.params);
        // The rows are read once: the same ones are marked and printed.
        exq::report::QueryDataset qryImpBoleto(DM->ADOConnection1, consulta.sql, consulta.params);
        qryImpBoleto.open();
        const QStringList campos = qryImpBoleto.fields();
        const int banco = coluna(campos, "idBancoBoleto");
        const int boleto = coluna(campos, "idBoleto");
        // The rows are held in memory because they are needed twice, first for marking and then
        // for the report.
        std::vector<exq::report::Row> linhas;
        exq::report::Row linha;
        while (qryImpBoleto.next(linha))
            linhas.push_back(linha);
        {
            // The inner block ends the transaction before the preview opens, so no transaction
            // stays open while the user looks at it. The marks are committed by then: closing the
            // preview without printing leaves the boletos marked.
            exq::db::Transaction tx(DM->ADOConnection1);
            for (const exq::report::Row& l : linhas)
                exq::boleto::MarcarBoletoImpresso(l.at(banco).toInt(), l.at(boleto).toInt());
            tx.commit();
        }
        // The rows are moved into the report, so `linhas` must not be read after this call.
        relatorio.bindRows(QStringLiteral("BoletosBradesco"), campos, std::move(linhas));
        // The fixed title stands in when the application has no display name.
        const QString titulo = QApplication::applicationDisplayName().isEmpty()
                                   ? QStringLiteral("Exequorio")
                                   : QApplication::applicationDisplayName();
        relatorio.setVariable(QStringLiteral("Aplicacao"),
                              exq::report::Report::quoted(titulo + QStringLiteral(" - Versão ") + Local->Versao));
        relatorio.showPreview(tela);
    } catch (const std::exception& erro) {
        // Any standard exception from loading, reading, marking or previewing ends here as one
        // message. A failure after the commit doesn't undo the marks.
        Local->MSG_OK(QStringLiteral("Erro ao imprimir os boletos: \n\n") + QString::fromUtf8(erro.what()), true);
    }
}

// Mirrors the boleto print with the opposite condition: a single open instalment refuses the whole
// selection.
void ImprimeRecibos(const QList<ParcelaMarcada>& marcadas, QWidget* lista)
{
    QList<qint64> faturas;
    bool abertas = false;
    for (const ParcelaMarcada& p : marcadas) {
        faturas << p.idFatura;
        abertas = abertas || !p.paga;
    }
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione no mínimo uma parcela para poder imprimir o seu recibo!"), true);
        return;
    }
    if (abertas) {
        recusa(QStringLiteral(
                   "Foi selecionada alguma parcela aberta, por isso não é possível imprimir um recibo para ela."),
               lista);
        return;
    }
    try {
        // The settlement screen is used as a local object and isn't shown from here. Its receipt
        // query is built from the invoice keys first, then the receipt is displayed, and the
        // object ends with this block.
        TfrmBaixaParcelas recibo;
        recibo.MontaQryRecibos(junta(faturas));
        recibo.VisualizaRecibo();
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("Erro ao imprimir o recibo: \n\n") + QString::fromUtf8(erro.what()), true);
    }
}

namespace {

// Keeps the list's order and works out the paid state once per row, so the print functions don't
// depend on the tab's own type.
QList<ParcelaMarcada> paraImpressao(const QList<TParcelaOS>& parcelas)
{
    QList<ParcelaMarcada> marcadas;
    for (const TParcelaOS& p : parcelas)
        marcadas << ParcelaMarcada{p.idFatura, p.idBoleto, p.idBancoBoleto, p.Pago()};
    return marcadas;
}

// The order's number and the applicant chosen on the screen: name and document (a natural
// person's CPF, a legal person's CNPJ).
struct DadosDoLink {
    QString cdOS;
    QString nmSolicitante;
    QString documento;
};

// The applicant's key comes from the caller, not from the order's row, so the result follows the
// choice on the screen. The person is an outer join on that key: an unknown applicant leaves the
// name and document empty but still gives the order's number. If the order itself isn't found, all
// three texts are empty.
DadosDoLink dadosDoLink(int idOS, int idSolicitante, bool pessoaFisica)
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT OS.cdOS, P.nmPessoa, PF.cdCPF, PJ.cdCNPJ FROM funOS OS "
                                    "LEFT JOIN tbgPessoa P ON P.idPessoa = :solicitante "
                                    "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                                    "LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = P.idPessoa "
                                    "WHERE OS.idOS = :os"),
                     {{QStringLiteral(":os"), idOS}, {QStringLiteral(":solicitante"), idSolicitante}});
    DadosDoLink d;
    if (q.next()) {
        d.cdOS = q.text(QStringLiteral("cdOS")).trimmed();
        d.nmSolicitante = q.text(QStringLiteral("nmPessoa")).trimmed();
        // The CPF is reduced to its digits, while the CNPJ is only trimmed and keeps its
        // punctuation.
        d.documento = pessoaFisica ? exq::text::RetornaNumeros(q.text(QStringLiteral("cdCPF")))
                                   : q.text(QStringLiteral("cdCNPJ")).trimmed();
    }
    return d;
}

} // namespace

void AbaParcelas::BoletoBancario1Click()
{
    ImprimeBoletos(paraImpressao(ParcelasMarcadas()), LsvParcelas, Host.Tela());
}

void AbaParcelas::Recibo1Click()
{
    ImprimeRecibos(paraImpressao(ParcelasMarcadas()), LsvParcelas);
}

void AbaParcelas::btnLinkClick()
{
    // Every instalment with a boleto, ticked or not, paid or not, in list order.
    QStringList faturas;
    for (const TParcelaOS& p : Parcelas())
        if (!p.BancoBoleto.isEmpty())
            faturas << QString::number(p.idFatura);
    if (faturas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Verifique a forma de pagamento. Não existe boleto para impressão."), false);
        return;
    }
    // The applicant is read from the tab's shared state, and the e-mail address below comes from
    // there too, not from the database.
    const DadosDoLink d = dadosDoLink(Host.idOS(), E.Solicitante.idSolicitante, E.Solicitante.flPessoaFisica);
    TfrmEnvioEmail frm(Host.Tela());
    frm.lblContrato->setText(QStringLiteral("OS: ") + d.cdOS);
    frm.lblCliente->setText(QStringLiteral("Solicitante: ") + d.nmSolicitante);
    frm.edtEmail->setText(E.Solicitante.EmailSolicitante);
    // Invoices 101 and 102 travel to the dialog as "101@102"; the list can't be empty here.
    frm.Faturas = faturas.join(QLatin1Char('@'));
    frm.exec();
}

// Unlike the boleto link, this one does not look at the instalments, so the dialog opens even when
// none has a boleto. It is filled completely before exec, which blocks until the user closes it.
void AbaParcelas::btnLinkPagamentosClick()
{
    const DadosDoLink d = dadosDoLink(Host.idOS(), E.Solicitante.idSolicitante, E.Solicitante.flPessoaFisica);
    TfrmEnvioEmailOS frm(Host.Tela());
    frm.flPagamentos = true;
    frm.cdOS = d.cdOS;
    frm.lblOS->setText(QStringLiteral("OS: ") + d.cdOS);
    frm.lblCliente->setText(QStringLiteral("Solicitante: ") + d.nmSolicitante);
    frm.edtEmail->setText(E.Solicitante.EmailSolicitante);
    frm.cdCPF = d.documento;
    frm.exec();
}

} // namespace exq::service_orders
