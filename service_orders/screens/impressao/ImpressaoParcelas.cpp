/*
 * Gathers an order's instalments for printing and for sending by e-mail. The click handlers turn
 * the ticked rows into the bank collection's ParcelaMarcada and hand them on: boletos go to the
 * bank collection's printing together with the function that builds their query, receipts go to
 * the settlement form once the selection is accepted. The two link handlers instead read the order
 * and the applicant from the database and fill an e-mail dialog before running it. Both boleto
 * queries come from one builder and differ only in the prefix of the services' line.
 */
#include "service_orders/screens/impressao/ImpressaoParcelas.h"

#include "service_orders/screens/dialogos/ufrmEnvioEmail.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "service_orders/screens/ordem/HostOS.h"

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

// The message comes first and the focus after it, so the user returns to the list. A null list is
// accepted: then only the message is shown.
void recusa(const QString& texto, QWidget* lista)
{
    Local->MSG_OK(texto, true);
    if (lista)
        lista->setFocus();
}

// Keys 12 and 15 give "12, 15". An empty list gives an empty string, which is why ImprimeRecibos
// turns away an empty selection before it gets here.
QString junta(const QList<qint64>& chaves)
{
    QStringList partes;
    for (const qint64 chave : chaves)
        partes << QString::number(chave);
    return partes.join(QStringLiteral(", "));
}

} // namespace

namespace {

// The boletos of the order's instalments, the services' line led by `servicos`.
ConsultaBoletos boletosDaOS(const QList<BoletoDaParcela>& boletos, const QString& servicos)
{
    ConsultaBoletos c;
    c.colunaDoNumero = QStringLiteral("cdOS");
    // The condition is built against the same parameter set that already holds :servicos, so the
    // query text and its parameters travel together in `c`.
    c.params.add(QStringLiteral(":servicos"), servicos);
    const QString quais = exq::boleto::CondicaoDosBoletos(boletos, c.params);
    // The inner joins keep only boletos whose invoice is linked to an order, one row for each
    // linked order; the contract is left joined so that private orders stay. Order 1234 without a
    // contract reads "PARTICULAR OS: 1234". No space is written around the text of
    // JuncoesDaFilial, so that fragment must bring its own at both ends.
    c.sql = QStringLiteral("SELECT B.*, ") + exq::boleto::ColunasDaFilial() +
            QStringLiteral(
                ", OS.cdOS, OS.dtOS, FT.cdReferencia, "
                "TRIM(COALESCE(TRIM(C.cdContrato), 'PARTICULAR') || ' OS: ' || TRIM(CAST(OS.cdOS AS VARCHAR(20)))) "
                "AS cdContrato, "
                "CAST(:servicos AS VARCHAR(20)) || CAST(OS.cdOS AS VARCHAR(20)) AS dsServicos "
                "FROM vwBoletoUnificado B "
                "JOIN cntFatura FT ON FT.idFatura = B.idFatura "
                "JOIN funFaturaOS FOS ON FOS.idFatura = FT.idFatura "
                "JOIN funOS OS ON OS.idOS = FOS.idOS "
                "LEFT JOIN cntContrato C ON C.idContrato = OS.idContrato") +
            exq::boleto::JuncoesDaFilial(QStringLiteral("OS.idFilialDestino")) + QStringLiteral("WHERE ") + quais +
            QStringLiteral(" ORDER BY FT.dtVencimento, B.idBancoBoleto, B.idBoleto");
    return c;
}

} // namespace

ConsultaBoletos MontaBoletosAImprimir(const QList<BoletoDaParcela>& boletos)
{
    return boletosDaOS(boletos, QStringLiteral("OS: "));
}

ConsultaBoletos MontaBoletosDoAcordo(const QList<BoletoDaParcela>& boletos)
{
    // The prefix has 14 characters and fits the VARCHAR(20) cast of the query; one longer than 20
    // would be cut there. Order 1234 reads "Acordo de OS: 1234".
    return boletosDaOS(boletos, QStringLiteral("Acordo de OS: "));
}

void ImprimeBoletos(const QList<ParcelaMarcada>& marcadas, QWidget* lista, QWidget* tela)
{
    // The query builder is passed as a function, not called here.
    exq::boleto::ImprimeBoletos(marcadas, lista, tela, MontaBoletosAImprimir, QStringLiteral("BoletoExequorio.sql"));
}

void ImprimeRecibos(const QList<ParcelaMarcada>& marcadas, QWidget* lista)
{
    // One pass collects the invoice keys and notes whether some row is unpaid; both refusals below
    // come before the settlement form is created.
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
    // One open instalment refuses the whole selection: with two paid and one open ticked, no
    // receipt is printed for the two either.
    if (abertas) {
        recusa(QStringLiteral(
                   "Foi selecionada alguma parcela aberta, por isso não é possível imprimir um recibo para ela."),
               lista);
        return;
    }
    // The settlement form is built inside the try, so an exception from its constructor ends in
    // the same message as one from the query or the preview.
    try {
        TfrmBaixaParcelas recibo;
        recibo.MontaQryRecibos(junta(faturas));
        recibo.VisualizaRecibo();
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("Erro ao imprimir o recibo: \n\n") + QString::fromUtf8(erro.what()), true);
    }
}

namespace {

// Pago() is evaluated here, so the later checks work with the state the rows had at the click.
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

DadosDoLink dadosDoLink(int idOS, int idSolicitante, bool pessoaFisica)
{
    // The applicant is joined by the key given, not by the one saved on the order, so a choice
    // still unsaved on the screen counts. An unknown applicant leaves the name and document empty
    // but keeps the order's number; an unknown order leaves the three fields empty.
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
        // The caller's flag picks the document, not which of the two rows exists. Only the CPF
        // goes through RetornaNumeros; the CNPJ is just trimmed.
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
    // Without a single boleto the query and the dialog are skipped.
    if (faturas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Verifique a forma de pagamento. Não existe boleto para impressão."), false);
        return;
    }
    const DadosDoLink d = dadosDoLink(Host.idOS(), E.Solicitante.idSolicitante, E.Solicitante.flPessoaFisica);
    TfrmEnvioEmail frm(Host.Tela());
    frm.lblContrato->setText(QStringLiteral("OS: ") + d.cdOS);
    frm.lblCliente->setText(QStringLiteral("Solicitante: ") + d.nmSolicitante);
    frm.edtEmail->setText(E.Solicitante.EmailSolicitante);
    // Invoices 12 and 15 become "12@15". The dialog's fields are filled before exec(), which
    // returns only when it closes.
    frm.Faturas = faturas.join(QLatin1Char('@'));
    frm.exec();
}

void AbaParcelas::btnLinkPagamentosClick()
{
    // No boleto is required here, unlike in btnLinkClick: this dialog receives the order's number
    // and the applicant's document instead of invoice keys.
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
