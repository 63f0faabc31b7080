// The reminders of service orders when the main window first opens (values short of the net
// total, out-of-area orders waiting for analysis, claim cards to confirm) and the ten-minute
// watch of orders whose claim documents are incomplete.
#include "service_orders/LembretesOS.h"

#include "core/ChecagensIniciais.h"
#include "core/Local.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"
#include "service_orders/screens/dialogos/ufrmConfirmaCartaoSinistro.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "supervision/Public.h"

#include <QStringList>

namespace exq::service_orders::lembretes {

namespace {

// Each setting key is paired with the value that seeds it. The same value is the fallback when the
// stored setting cannot be read, so changing a constant here changes both uses.
const QString kPrimeiraOS = QStringLiteral("OrdemServico/PrimeiraOSConferidaValores");
constexpr int kPrimeiraOSDoSistema = 66906;
const QString kInicioDocumentos = QStringLiteral("OrdemServico/InicioDocumentosSinistro");
const QString kInicioDocumentosDoSistema = QStringLiteral("2018-09-04");
// The right that shows the out-of-area orders waiting for analysis.
constexpr qint64 kDireitoForaDeAtuacao = 114000067;
// An order enters the watch when it is more than this many days old.
constexpr int kDiasParaDocumentos = 5;

// Gives an invalid QVariant while there is no session object or no deployment settings. Both
// callers must therefore tell a missing value from a real one, and each falls back to its seeded
// constant.
QVariant ajuste(const QString& nome)
{
    return Local && Local->Implantacao ? Local->Implantacao->value(nome) : QVariant();
}

// The out-of-area orders waiting for analysis, counted.
exq::db::Connection::Statement leituraForaDeAtuacao()
{
    // The alias Qtd is the column name VerificaOSForadeAtuacao asks for, so the two must change
    // together. That check and the registered reading share this statement.
    return {QStringLiteral("SELECT COUNT(idAnalise) AS Qtd FROM funAnaliseOS WHERE idStatus = :st"),
            {{":st", exq::supervision::kAnaliseNaoAtendida}}};
}

// The constant exists for the side effects of its initialiser, which runs during static
// initialisation. It must stay below the QString constants it uses: objects of one source file are
// initialised in order of definition, and a key defined further down would not be constructed yet.
const bool registeredLembretesOS = [] {
    exq::DeploymentSettings::seed(kPrimeiraOS, kPrimeiraOSDoSistema);
    exq::DeploymentSettings::seed(kInicioDocumentos, kInicioDocumentosDoSistema);
    exq::direitos::RegistraOperacao(kDireitoForaDeAtuacao,
                                    QStringLiteral("OS Fora de Atuação: Aviso das Análises Abertas"));
    exq::checagens::Registra(exq::checagens::kValoresOS, VerificaOSValores);
    exq::checagens::Registra(exq::checagens::kOSForaDeAtuacao, VerificaOSForadeAtuacao);
    exq::checagens::Registra(exq::checagens::kConfirmacaoCartaoSinistro, VerificaOSSinstroConfirmacaoCartao);
    exq::checagens::RegistraVigia(VerificaDocumentosSinistro);
    using Leituras = QList<exq::db::Connection::Statement>;
    // The lambdas put off touching DM and Local until the reading is asked for; at registration
    // neither needs to exist. The statement comes from the same two builders VerificaOSValores
    // uses, so both ask the same question.
    exq::checagens::RegistraLeitura(exq::checagens::kValoresOS, [] {
        return Leituras{{SqlOSValores(DM->ADOConnection1), ParametrosOSValores(Local->idUsuario)}};
    });
    // Without the right the list is empty and no statement is offered, matching the early return
    // in VerificaOSForadeAtuacao.
    exq::checagens::RegistraLeitura(exq::checagens::kOSForaDeAtuacao, [] {
        return Local->TemDireito(kDireitoForaDeAtuacao) ? Leituras{leituraForaDeAtuacao()} : Leituras{};
    });
    exq::checagens::RegistraLeitura(exq::checagens::kConfirmacaoCartaoSinistro,
                                    [] { return Leituras{LeituraCartoesSinistro(Local->idUsuario)}; });
    return true;
}();

} // namespace

int PrimeiraOSConferida()
{
    bool ok = false;
    const int valor = ajuste(kPrimeiraOS).toInt(&ok);
    // Missing or non-numeric text leaves ok false. Returning the plain conversion would give 0 and
    // bring every old order into the check. A stored 0 is still honoured, because it converts.
    return ok ? valor : kPrimeiraOSDoSistema;
}

QDate InicioDocumentosSinistro()
{
    const QDate data = QDate::fromString(ajuste(kInicioDocumentos).toString().trimmed(), Qt::ISODate);
    // A blank setting, or one that is not an ISO date, parses to an invalid date and yields the
    // seeded start instead.
    return data.isValid() ? data : QDate::fromString(kInicioDocumentosDoSistema, Qt::ISODate);
}

// Both limits are strict: with 66906 as the key, order 66907 is the first one read, and an order
// with 1000 launched against a total of 1000 is not listed, while 900 is. A Null type or total
// compares as unknown and leaves the order out. The aggregate gives one row even when nothing
// matches, holding Null.
QString SqlOSValores(const exq::db::Connection& db)
{
    // The net total sums each order's lines, instalments and agreement apart, so that neither
    // multiplies the other.
    return QStringLiteral("SELECT ") +
           db.dialect().stringAgg(QStringLiteral("X.cdOS"), QStringLiteral("', '"), QStringLiteral("X.cdOS")) +
           QStringLiteral(" AS cdOS_list FROM (SELECT O.cdOS FROM funOS O "
                          "JOIN vwTotalLiquidoOS T ON T.idOS = O.idOS "
                          "WHERE O.idUsuarioCadastro = :usuario AND O.idOS > :primeira AND O.idTipoOS <> :tipo "
                          "AND T.vlLancado < T.vlTotal ORDER BY O.cdOS) X");
}

exq::db::SqlParams ParametrosOSValores(int idUsuario)
{
    return {{":usuario", idUsuario}, {":primeira", PrimeiraOSConferida()}, {":tipo", TipoOSDoacao()}};
}

// Only the counts are compared, not which documents they are: 3 required with 2 held lists the
// order, 3 with 3 does not. Services that require nothing for that kind of death are skipped. The
// joins also drop orders without a contract or a cause of death, and the deceased must be the
// contract's own person.
QString SqlDocumentosSinistro()
{
    // The documents the order's service requires for its kind of death, against the rows the
    // order holds; each counted per order.
    return QStringLiteral("SELECT X.cdOS FROM (SELECT O.cdOS, "
                          "(SELECT COUNT(*) FROM cntServicoDocumento SD WHERE SD.idServico = O.idServico "
                          "AND SD.flNatural = CM.flNatural) AS qtExigidos, "
                          "(SELECT COUNT(*) FROM funDocumentoSinistro DS WHERE DS.idOS = O.idOS) AS qtAnexados "
                          "FROM funOS O "
                          "JOIN cntContrato C ON C.idContrato = O.idContrato "
                          "JOIN funCausaMorte CM ON CM.idCausaMorte = O.idCausaMorte "
                          "WHERE O.idFilialCadastro = :filial AND O.dtOS >= :inicio AND O.dtOS < :limite "
                          "AND O.idPessoaFalecida = C.idPessoa AND O.flOSDeMembro = 0) X "
                          "WHERE X.qtExigidos > 0 AND X.qtExigidos <> X.qtAnexados ORDER BY X.cdOS");
}

// The start is inclusive and the limit exclusive. With today the 10th, the limit is midnight
// opening the 5th: an order from 23:59 on the 4th is read, one from 00:00 on the 5th is not.
exq::db::SqlParams ParametrosDocumentosSinistro(int idFilial, const QDate& hoje)
{
    // More than five days old by the calendar: registered before the start of the day five
    // days back.
    return {{":filial", idFilial},
            {":inicio", QDateTime(InicioDocumentosSinistro(), QTime(0, 0))},
            {":limite", QDateTime(hoje.addDays(-kDiasParaDocumentos), QTime(0, 0))}};
}

exq::db::Connection::Statement LeituraCartoesSinistro(int idUsuario)
{
    return {SqlCartoesSinistro(), {{":usuario", idUsuario}, {":status", exq::supervision::kSinistroCartaoEnviado}}};
}

QString SqlCartoesSinistro()
{
    // Claims with the same update time are ordered by their key, so the list comes out the same at
    // each run.
    return QStringLiteral("SELECT O.cdOS, O.idOS, P.nmPessoa, O.dtOS, A.dtAtualizado, A.dsDescricao, "
                          "A.idAnaliseSinistro FROM funAnaliseSinistro A "
                          "JOIN funOS O ON O.idOS = A.idOS "
                          "JOIN vwPessoa P ON P.idPessoa = O.idPessoaFalecida "
                          "WHERE A.idUsuarioAtualiza = :usuario AND A.idStatus = :status AND O.flOSDeMembro = 0 "
                          "ORDER BY A.dtAtualizado, A.idAnaliseSinistro");
}

void VerificaOSValores()
{
    const QVariant lista =
        DM->ADOConnection1.scalar(SqlOSValores(DM->ADOConnection1), ParametrosOSValores(Local->idUsuario));
    // Null means no order fell short, so the user sees nothing.
    if (exq::db::isNull(lista))
        return;
    Local->MSG_OK(QStringLiteral("Você possui algumas OS cadastradas com valores lançados menor que o Valor Total!\n"
                                 "Seguem abaixo os códigos das mesmas:\n\n") +
                      lista.toString().trimmed() +
                      QStringLiteral("\n\nVerifique os motivos e faça as devidas correções."),
                  true);
}

void VerificaOSForadeAtuacao()
{
    // The right is tested before the query, so a user without it costs no read.
    if (!Local->TemDireito(kDireitoForaDeAtuacao))
        return;
    const exq::db::Connection::Statement leitura = leituraForaDeAtuacao();
    const int qtd = Local->Volte(leitura.sql, QStringLiteral("Qtd"), leitura.params).toInt();
    if (qtd > 0)
        Local->MSG_OK(QStringLiteral("Você Possui ") + QString::number(qtd) +
                          QStringLiteral(" OS FORA DE ATUAÇÃO Aberta para Análise!"),
                      false);
}

void VerificaOSSinstroConfirmacaoCartao()
{
    TfrmConfirmaEntregaCartaoSinistro frm;
    if (!frm.MontaQry())
        return;
    // The list has to be built before exec, which blocks until the dialog is closed. When MontaQry
    // returns false the form is destroyed without being shown.
    frm.MontaLista();
    frm.exec();
}

bool VerificaDocumentosSinistro()
{
    QStringList codigos;
    // The age limit counts from the date DataServidor gives, and the branch is the session user's;
    // who registered the order plays no part.
    exq::db::Query q(DM->ADOConnection1, SqlDocumentosSinistro(),
                     ParametrosDocumentosSinistro(Local->idFilialUsuario, Local->DataServidor().date()));
    while (q.next())
        codigos << q.text(QStringLiteral("cdOS")).trimmed();
    // An empty result ends the check without a message, and false tells the caller that nothing is
    // pending.
    if (codigos.isEmpty())
        return false;
    Local->MSG_OK(QStringLiteral("Atenção! O.S. ") + codigos.join(QStringLiteral(", ")) +
                      QStringLiteral(" encontra(m)-se pendente(s) de envio dos anexos para a seguradora!"),
                  false);
    return true;
}

} // namespace exq::service_orders::lembretes
