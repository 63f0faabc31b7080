/*
 * Reads, writes and deletes rows of cntParametro for the parameter screens built on this base.
 * Reads and saves look the name up through MontaQry, which refills QRYParametros; the first row
 * found supplies the value, or the id that turns an insert into an update. GravaTodos runs several
 * such writes in one transaction, so a tab is stored whole or not at all. The button passes the
 * current tab index to SalvaAba, which each screen implements.
 */
#include "contracts/screens/ufrmParametrosPai.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kSPI = QStringLiteral("dbo.SPIcntParametro2");
const QString kSPU = QStringLiteral("dbo.SPUcntParametro2");
const QString kSPD = QStringLiteral("dbo.SPDcntParametro");

// GravaParametro walks this list to send every value column. A type absent from it would have its
// column left out of the procedure call.
constexpr TTipoParametro kTipos[] = {TTipoParametro::tpString,   TTipoParametro::tpInteger, TTipoParametro::tpFloat,
                                     TTipoParametro::tpDateTime, TTipoParametro::tpBoolean, TTipoParametro::tpMemo};

// Gives an invalid QVariant, used here as Null, for Null and for empty strings. Text is not
// trimmed, so a string of blanks is kept, and the emptiness test leaves numbers and booleans
// alone.
QVariant nuloSeVazio(const QVariant& valor)
{
    if (exq::db::isNull(valor))
        return {};
    if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())
        return {};
    return valor;
}

// A user id of 0 counts as nobody logged in, and the author is then sent as Null.
QVariant autor()
{
    return Local->idUsuario != 0 ? QVariant(Local->idUsuario) : QVariant();
}

} // namespace

// The names come in mixed case: after '@' they name a procedure parameter as they are, but a
// lookup in QRYParametros needs toLower() first, because MontaQry stores its keys in lower case.
QString ColunaDoTipo(TTipoParametro tipo)
{
    switch (tipo) {
    case TTipoParametro::tpString:
        return QStringLiteral("vlTexto");
    case TTipoParametro::tpInteger:
        return QStringLiteral("vlInteger");
    case TTipoParametro::tpFloat:
        return QStringLiteral("vlReal");
    case TTipoParametro::tpDateTime:
        return QStringLiteral("vlData");
    case TTipoParametro::tpBoolean:
        return QStringLiteral("vlBoolean");
    case TTipoParametro::tpMemo:
        return QStringLiteral("vlMemo");
    }
    return {};
}

TfrmParametrosPai::TfrmParametrosPai(QWidget* parent) : TfrmSimples(parent)
{
    layoutPrincipal_ = new QVBoxLayout(this);
    PGC = new QTabWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    layoutPrincipal_->addWidget(PGC, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    // Buttons in a dialog are auto-default, so without this Enter in a field could press "Salvar".
    btnSalvar->setAutoDefault(false);
    botoes->addWidget(btnSalvar);
    layoutPrincipal_->addLayout(botoes);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
}

int TfrmParametrosPai::MontaQry(const QString& nmParametro, std::optional<int> vlInteger)
{
    // The integer condition joins the SQL only when a value was given, so that its placeholder and
    // its parameter are always added together.
    QString sql = QStringLiteral("SELECT * FROM cntParametro WHERE nmParametro = :nome");
    exq::db::SqlParams params{{QStringLiteral(":nome"), nmParametro}};
    if (vlInteger) {
        sql += QStringLiteral(" AND vlInteger = :inteiro");
        params.add(QStringLiteral(":inteiro"), *vlInteger);
    }
    // Names may repeat. This order makes "the first row" the one with the lowest idParametro for
    // all the readers and writers that call first().
    sql += QStringLiteral(" ORDER BY idParametro");
    // Cleared before the query runs, so that an exception leaves no rows of an earlier search
    // behind.
    QRYParametros.clear();
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next()) {
        const QSqlRecord registro = q.record();
        QVariantMap linha;
        for (int i = 0; i < registro.count(); ++i)
            linha.insert(registro.fieldName(i).toLower(), registro.value(i));
        QRYParametros.append(linha);
    }
    return static_cast<int>(QRYParametros.size());
}

bool TfrmParametrosPai::GravaParametro(const QString& nmParametro, const QString& dsParametro,
                                       std::optional<int> vlInteiro_a_Localizar, const QVariant& Valor_a_Gravar,
                                       TTipoParametro Tipo)
{
    const bool existe = MontaQry(nmParametro, vlInteiro_a_Localizar) > 0;
    // For a new row the map stays empty, so each lookup below gives an invalid QVariant and the
    // untouched columns go in as Null.
    const QVariantMap linha = existe ? QRYParametros.first() : QVariantMap();
    exq::db::StoredProc sp(DM->ADOConnection1, existe ? kSPU : kSPI);
    if (existe)
        sp.setParam(QStringLiteral("@idParametro"), linha.value(QStringLiteral("idparametro")));
    sp.setParam(QStringLiteral("@nmParametro"), nmParametro);
    // An empty description is replaced by the stored one when updating, and by Null when
    // inserting.
    sp.setParam(QStringLiteral("@dsParametro"), dsParametro.isEmpty()
                                                    ? nuloSeVazio(linha.value(QStringLiteral("dsparametro")))
                                                    : QVariant(dsParametro));
    // The other values go back as they were read, so that only the one of this type changes.
    for (TTipoParametro tipo : kTipos) {
        // `tipo` is the column of this turn and `Tipo` the one being written. With tpFloat and
        // 12.5 on a row whose vlTexto is 'A', the call sends @vlTexto 'A' and @vlReal 12.5, and a
        // Null vlBoolean goes as false, since that column is never sent as Null.
        const QString coluna = ColunaDoTipo(tipo);
        QVariant valor = linha.value(coluna.toLower());
        if (tipo == Tipo)
            valor = Tipo == TTipoParametro::tpBoolean ? QVariant(exq::db::asBool(Valor_a_Gravar)) : Valor_a_Gravar;
        else if (tipo == TTipoParametro::tpBoolean && exq::db::isNull(valor))
            valor = false;
        sp.setParam(QLatin1Char('@') + coluna, exq::db::isNull(valor) ? QVariant() : valor);
    }
    sp.setParam(QStringLiteral("@idUsuario"), autor());
    sp.ExecProc();
    return sp.Retorno() != -1;
}

QVariant TfrmParametrosPai::LeParametro(const QString& nmParametro, std::optional<int> vlInteiro_a_Localizar,
                                        const QVariant& ValorDefault, TTipoParametro Tipo)
{
    // The default answers for a missing row, a Null column and, for texts, a value of blanks only.
    // A stored 0 or false is a real value and is returned.
    if (MontaQry(nmParametro, vlInteiro_a_Localizar) == 0)
        return ValorDefault;
    const QVariant valor = QRYParametros.first().value(ColunaDoTipo(Tipo).toLower());
    if (exq::db::isNull(valor))
        return ValorDefault;
    switch (Tipo) {
    case TTipoParametro::tpString:
    case TTipoParametro::tpMemo: {
        const QString texto = valor.toString().trimmed();
        return texto.isEmpty() ? ValorDefault : QVariant(texto);
    }
    case TTipoParametro::tpInteger:
        return valor.toInt();
    case TTipoParametro::tpFloat:
        return valor.toDouble();
    case TTipoParametro::tpDateTime:
        return exq::db::asDateTime(valor);
    case TTipoParametro::tpBoolean:
        return exq::db::asBool(valor);
    }
    return ValorDefault;
}

// Unlike GravaParametro, nothing of the stored row is carried over: a caller that wants to keep a
// column has to pass its value again.
bool TfrmParametrosPai::SalvaParametro(const QString& nmParametro, const QString& dsParametro, const QVariant& vlTexto,
                                       const QVariant& vlReal, const QVariant& vlInteger, const QVariant& vlData,
                                       bool vlBoolean, const QVariant& vlMemo, std::optional<int> FiltroBusca)
{
    // The filter only picks the row; what gets stored is the vlInteger argument. A filter of 3
    // with vlInteger 7 finds the row holding 3 and changes it to 7.
    const bool existe = MontaQry(nmParametro, FiltroBusca) > 0;
    exq::db::StoredProc sp(DM->ADOConnection1, existe ? kSPU : kSPI);
    if (existe)
        sp.setParam(QStringLiteral("@idParametro"), QRYParametros.first().value(QStringLiteral("idparametro")));
    sp.setParam(QStringLiteral("@nmParametro"), nmParametro);
    sp.setParam(QStringLiteral("@dsParametro"), nuloSeVazio(dsParametro));
    sp.setParam(QStringLiteral("@vlTexto"), nuloSeVazio(vlTexto));
    sp.setParam(QStringLiteral("@vlReal"), nuloSeVazio(vlReal));
    sp.setParam(QStringLiteral("@vlInteger"), nuloSeVazio(vlInteger));
    sp.setParam(QStringLiteral("@vlData"), nuloSeVazio(vlData));
    sp.setParam(QStringLiteral("@vlBoolean"), vlBoolean);
    sp.setParam(QStringLiteral("@vlMemo"), nuloSeVazio(vlMemo));
    sp.setParam(QStringLiteral("@idUsuario"), autor());
    sp.ExecProc();
    return sp.Retorno() != -1;
}

bool TfrmParametrosPai::ExcluiParametro(int idParametro)
{
    exq::db::StoredProc sp(DM->ADOConnection1, kSPD);
    sp.setParam(QStringLiteral("@idParametro"), idParametro);
    sp.ExecProc();
    return sp.Retorno() != -1;
}

bool TfrmParametrosPai::ExcluiParametro(const QString& nmParametro, const QString& dsParametro)
{
    // COALESCE lets an empty description match rows where it is Null, which a plain comparison
    // would miss.
    const QVariant id = DM->ADOConnection1.scalar(
        QStringLiteral("SELECT idParametro FROM cntParametro WHERE nmParametro = :nome AND "
                       "COALESCE(dsParametro, '') = :descricao ORDER BY idParametro LIMIT 1"),
        {{QStringLiteral(":nome"), nmParametro}, {QStringLiteral(":descricao"), dsParametro}});
    // With no matching row the id is Null, and the test stops before the delete procedure is
    // called.
    return !exq::db::isNull(id) && ExcluiParametro(id.toInt());
}

bool TfrmParametrosPai::GravaTodos(const QList<Gravacao>& gravacoes)
{
    // Declared outside the try so that the handler can name the parameter being written. If the
    // commit itself fails, it still holds the last name.
    QString emGravacao;
    try {
        // Lives inside the try block, so an exception destroys it, and with it the uncommitted
        // writes, before the message below is shown.
        exq::db::Transaction transacao(DM->ADOConnection1);
        for (const Gravacao& g : gravacoes) {
            emGravacao = g.nmParametro;
            if (!GravaParametro(g.nmParametro, QString(), std::nullopt, g.valor, g.tipo)) {
                Local->MSG_OK(QStringLiteral("Não foi possível gravar o parâmetro '%1'.").arg(g.nmParametro), true);
                return false; // the transaction rolls back as it leaves
            }
        }
        // Reached only when every write succeeded. An empty list also gets here and counts as
        // success.
        transacao.commit();
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Não foi possível gravar o parâmetro '%1'.\n\n%2")
                          .arg(emGravacao, QString::fromUtf8(e.what())),
                      true);
        return false;
    }
    return true;
}

void TfrmParametrosPai::btnSalvarClick()
{
    if (SalvaAba(PGC->currentIndex()))
        Local->MSG_OK(QStringLiteral("Parâmetros gravados."), false);
}

bool TfrmParametrosPai::FormKeyDown(QKeyEvent* event)
{
    // The base class sees the key first; Esc closes the screen only if the base did not handle it.
    return TfrmSimples::FormKeyDown(event) || exq::frames::FechaComEsc(this, event);
}
