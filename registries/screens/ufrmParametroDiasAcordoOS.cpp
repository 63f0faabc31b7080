/*
 * Edits the whole-number value of one cntParametro row, the one whose key is kParametro.
 * LeParametro reads the entire row into linha_ and shows its vlInteger; btnAtualizarClick sends
 * the row back through a stored procedure with the typed number in its place. The update takes the
 * other columns from linha_, so a successful read must come before it, and FormShow does that
 * first read. After a successful update the row is read again.
 */
#include "registries/screens/ufrmParametroDiasAcordoOS.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CadastroComum.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

TfrmParametroAcordoOS::TfrmParametroAcordoOS(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Parametrização Qtd. Dias Vencidos"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("PARÂMETRO ACORDOS DE OS PARA SUA ABERTURA"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    layout->addWidget(titulo);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Qtd. Dias*"), this));
    edtQtdDias = new TIntegerEdt(this);
    edtQtdDias->setObjectName(QStringLiteral("edtQtdDias"));
    linha->addWidget(edtQtdDias, 1);
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAtualizar->setAutoDefault(false);
    linha->addWidget(btnAtualizar);
    layout->addLayout(linha);
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
}

void TfrmParametroAcordoOS::FormShow()
{
    TfrmSimples::FormShow();
    LeParametro();
}

void TfrmParametroAcordoOS::LeParametro()
{
    // Emptied first, so that a read that finds no row leaves linha_ empty. btnAtualizarClick takes
    // that as a missing parameter and refuses to update.
    linha_.clear();
    exq::db::Query q(DM->ADOConnection1, QStringLiteral("SELECT * FROM cntParametro WHERE idParametro = :id"),
                     {{QStringLiteral(":id"), kParametro}});
    if (q.next()) {
        const QSqlRecord registro = q.record();
        // Keys are stored in lower case because QVariantMap lookups are case-sensitive: a column
        // returned as vlInteger is found under "vlinteger". Lookups elsewhere in this class must
        // use lower case too.
        for (int i = 0; i < registro.count(); ++i)
            linha_.insert(registro.fieldName(i).toLower(), registro.value(i));
        // A NULL vlInteger becomes 0 here, a value the update rejects until the user types a
        // positive number.
        edtQtdDias->setValor(linha_.value(QStringLiteral("vlinteger")).toInt());
    }
}

void TfrmParametroAcordoOS::btnAtualizarClick()
{
    if (edtQtdDias->Valor() <= 0) {
        Local->MSG_OK(QStringLiteral("A Qtd. Dias Não Pode Ser Menor Ou igual a \"ZERO\" "), true);
        edtQtdDias->setFocus();
        return;
    }
    if (linha_.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Parâmetro Não Localizado na base de Dados"), true);
        edtQtdDias->setFocus();
        return;
    }
    // Fetches a text column of the row as read, trimmed, and passes it through RetornaNulo. The
    // column name must be given in lower case to match the keys of linha_.
    auto texto = [this](const char* coluna) {
        return Local->RetornaNulo(linha_.value(QString::fromLatin1(coluna)).toString().trimmed());
    };
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("dbo.SPUcntParametro2"));
    sp.setParam(QStringLiteral("@idParametro"), linha_.value(QStringLiteral("idparametro")));
    sp.setParam(QStringLiteral("@nmParametro"), texto("nmparametro"));
    sp.setParam(QStringLiteral("@dsParametro"), texto("dsparametro"));
    sp.setParam(QStringLiteral("@vlTexto"), texto("vltexto"));
    sp.setParam(QStringLiteral("@vlMemo"), texto("vlmemo"));
    const QVariant real = linha_.value(QStringLiteral("vlreal"));
    sp.setParam(QStringLiteral("@vlReal"), exq::db::isNull(real) ? QVariant() : Local->RetornaNulo(real.toDouble()));
    sp.setParam(QStringLiteral("@vlInteger"), edtQtdDias->Valor());
    sp.setParam(QStringLiteral("@vlData"), Local->DataServidor());
    sp.setParam(QStringLiteral("@vlBoolean"), false);
    sp.setParam(QStringLiteral("@idUsuario"), Local->idUsuario);
    try {
        sp.ExecProc();
    } catch (const std::exception& e) {
        Local->MSG_OK(
            QStringLiteral("Ocorreu um erro ao atualizar a informação\n\n") + QString::fromStdString(e.what()), true);
        return;
    }
    // The procedure can also fail without an exception, so its return value is checked as well: 1
    // means success, and anything else shows the error and leaves linha_ as it was.
    if (sp.Retorno() != 1) {
        Local->MSG_OK(QStringLiteral("Ocorreu um erro ao atualizar a informação"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Informação Atualizada com Sucesso"), false);
    // Refreshes linha_, so a second update in the same session sends back the row as it now stands
    // in the database.
    LeParametro();
}

bool TfrmParametroAcordoOS::FormKeyDown(QKeyEvent* event)
{
    // The base class sees the key first; FechaComEsc is called only when the base has not handled
    // it.
    return TfrmSimples::FormKeyDown(event) || exq::frames::FechaComEsc(this, event);
}

void TfrmParametroAcordoOS::FormClose(TCloseAction& action)
{
    action = TCloseAction::caFree;
}

EXQ_REGISTER_SCREEN(TfrmParametroAcordoOS)
