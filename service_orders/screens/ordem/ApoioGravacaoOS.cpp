/*
 * Gathers the database reads, writes and questions that surround the saving of an order: whether a
 * contract has insurance, the day limits for a death date, the reset of a released amount, the
 * DPVAT note and the partner company. The functions keep no state of their own and work on the
 * shared connection in DM, with the user's login taken from Local where a procedure asks for it. A
 * procedure's return of -1 is read as a refusal, which is either handed to the caller or shown as
 * a message.
 */
#include "service_orders/screens/ordem/ApoioGravacaoOS.h"

#include "core/Local.h"
#include "core/services/LeiturasDaSessao.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/Public.h"
#include "service_orders/screens/dialogos/DialogosOS.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/CoresOS.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <cmath>

namespace exq::service_orders {

namespace {

// A parameter's value as whole days: an empty value counts as none.
int dias(const QVariant& valor)
{
    // The value is read as text so that a decimal comma also works: "2,5" becomes 2.5 and is cut
    // to 2, and "-1,9" gives -1. Text that is not a number counts as 0.
    if (exq::db::isNull(valor))
        return 0;
    bool ok = false;
    const double lido = valor.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? static_cast<int>(std::trunc(lido)) : 0;
}

} // namespace

bool ContratoComSeguro(int idServico, const QString& cdContrato)
{
    // The inner joins keep only contracts with a service flagged as insurance, so one matching row
    // is enough. The trailing space lets either WHERE be appended.
    const QString base = QStringLiteral("SELECT COUNT(*) FROM cntContrato C "
                                        "JOIN cntServicoContrato SC ON SC.idContrato = C.idContrato "
                                        "JOIN cntServico S ON S.idServico = SC.idServico AND S.flSeguro = 1 ");
    // A positive service key takes precedence and cdContrato is then ignored. The joins still
    // apply, so the service must also belong to some contract.
    if (idServico > 0)
        return DM->ADOConnection1
                   .scalar(base + QStringLiteral("WHERE S.idServico = :id"), {{QStringLiteral(":id"), idServico}})
                   .toInt() > 0;
    return DM->ADOConnection1
               .scalar(base + QStringLiteral("WHERE C.cdContrato = :cd"),
                       {{QStringLiteral(":cd"), cdContrato.trimmed()}})
               .toInt() > 0;
}

exq::db::Connection::Statement LeituraDosDiasLimiteFalecimento()
{
    // The order of the columns matters: LeDiasLimiteFalecimento takes them by position into the
    // three limits.
    return {QStringLiteral("SELECT vlReal, vlTexto, vlInteger FROM cntParametro WHERE idParametro = :id"),
            {{QStringLiteral(":id"), ParametroLimitesFalecimento()}}};
}

std::optional<DiasLimiteFalecimento> LeDiasLimiteFalecimento()
{
    // A setting, read at every save: kept for the session while the program does not write it.
    const exq::db::Connection::Statement leitura = LeituraDosDiasLimiteFalecimento();
    // The statement comes from the same function that callers use to read it beforehand, so text
    // and key are identical in both places.
    const auto lidas = exq::lists::LeDaSessao(DM->ADOConnection1, leitura.sql, leitura.params);
    if (lidas->linhas.isEmpty())
        return std::nullopt;
    const QVariantList& linha = lidas->linhas.first();
    return DiasLimiteFalecimento{dias(linha[0]), dias(linha[1]), dias(linha[2])};
}

bool LiberacaoVencida(int idStatusOS, bool foraAtuacao, const QDateTime& dtOS, const QDateTime& dtFalecimento,
                      qint64 vlLiberadoCentavos)
{
    // An invalid date on either side means there is no interval to measure, so the amount is left
    // alone.
    if (idStatusOS != kOSAberta || !foraAtuacao || vlLiberadoCentavos == 0 || !dtOS.isValid() ||
        !dtFalecimento.isValid())
        return false;
    // msecsTo is negative when the death comes before the order, hence the absolute value.
    // Dividing by the milliseconds of a day keeps the fraction: 15638400000 ms gives exactly 181
    // and counts as expired, while 180.5 days does not.
    const double intervalo = std::abs(static_cast<double>(dtOS.msecsTo(dtFalecimento))) / 86400000.0;
    return intervalo >= 181.0;
}

bool ZeraValorLiberado(int idOS)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUfunOS_vlLiberadoOS"));
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@nmUsuarioConectado"), Local->nmLogin)
        .setParam(QStringLiteral("@Valor"), QVariant::fromValue(exq::Money()));
    sp.ExecProc();
    return sp.Retorno() != -1;
}

void VerificaDPVAT(int idOS, QWidget* tela)
{
    // The order's key comes back only when its cause of death carries the flag; otherwise the
    // result is null and the user is not asked anything.
    const QVariant dpvat = DM->ADOConnection1.scalar(
        QStringLiteral("SELECT O.idOS FROM funOS O JOIN FunCausaMorte C ON C.idCausaMorte = O.idCausaMorte "
                       "WHERE C.flDPVAT = 1 AND O.idOS = :id"),
        {{QStringLiteral(":id"), idOS}});
    if (exq::db::isNull(dpvat))
        return;
    if (Local->MSG_SIM_NAO(QStringLiteral("Serviço Será Pago com Seguro DPVAT?")) != mrYes)
        return;
    TfrmMensagemJustificativa justificativa;
    justificativa.setWindowTitle(QStringLiteral("Seguro DPVAT"));
    justificativa.lblTitulo->setText(QStringLiteral("Informe A Descrição:"));
    // QPlainTextEdit has no maximum length property, so the limit of 500 is applied again at each
    // change of the text.
    QObject::connect(justificativa.mmoMsg, &QPlainTextEdit::textChanged, &justificativa,
                     [&justificativa] { LimitaTexto(justificativa.mmoMsg, 500); });
    controles::CentraNaTela(&justificativa, tela);
    // Closing the dialog without OK stores nothing, even though the question was answered with
    // yes.
    if (justificativa.exec() != mrOk)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUfunOs_DPVAT"));
    sp.setParam(QStringLiteral("@idOs"), idOS)
        .setParam(QStringLiteral("@dsObsDPVAT"), justificativa.mmoMsg->toPlainText().trimmed())
        .setParam(QStringLiteral("@nmLogin"), Local->nmLogin);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        Local->MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
}

void SalvaEmpresaParceira(const QString& razaoSocial, const QString& cnpj, int idLogradouro, const QString& numero,
                          const QString& complemento)
{
    // The partner's CNPJ is kept as its characters without the mask's punctuation.
    QString documento;
    // Letters are kept as well as digits, in upper case: "1a.2/3" becomes "1A23". The search and
    // the insert below both use this form, so they compare like with like.
    for (const QChar c : cnpj)
        if (c.isLetterOrNumber())
            documento += c.toUpper();
    const auto nuloSeVazio = [](const QString& texto) {
        return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed());
    };
    // With an empty CNPJ there is nothing to compare, so the search is skipped and the company is
    // inserted with a null CNPJ.
    if (!documento.isEmpty() &&
        DM->ADOConnection1
                .scalar(QStringLiteral("SELECT COUNT(*) FROM funEmpresaParceira WHERE cdCNPJ = :cnpj"),
                        {{QStringLiteral(":cnpj"), documento}})
                .toInt() > 0)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunEmpresaParceira"));
    sp.setParam(QStringLiteral("@nmEmpresaParceira"), razaoSocial)
        .setParam(QStringLiteral("@idLogradouro"), idLogradouro > 0 ? QVariant(idLogradouro) : QVariant())
        .setParam(QStringLiteral("@nnEndereco"), nuloSeVazio(numero))
        .setParam(QStringLiteral("@dsComplemento"), nuloSeVazio(complemento))
        .setParam(QStringLiteral("@cdCNPJ"), nuloSeVazio(documento));
    // The applicant's data passed in has no values for these parameters, so they are sent as null.
    for (const char* nulo :
         {"@cdTelefones", "@cdEmail", "@idBanco", "@cdAgencia", "@cdOP", "@cdConta", "@cdDigito", "@nmArquivo"})
        sp.setParam(QLatin1String(nulo), QVariant());
    sp.ExecProc();
    if (sp.Retorno() == -1)
        Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
}

} // namespace exq::service_orders
