// Rights by operation code: the granted and denied codes of the user's groups and the
// enabling pass over a screen's menu items and controls.
#include "core/services/RightsServices.h"

#include "core/Geral.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <map>
#include <vector>

namespace exq::direitos {

namespace {

// The map is built on the first call, so a module's static registration can use it whatever order
// the modules initialise in. It holds one description per code.
std::map<qint64, QString>& operacoes()
{
    static std::map<qint64, QString> list;
    return list;
}

// Every start brings the codes up to date, under the lock the schema upgrade takes.
const bool sincronizaAoConectar = [] {
    // Only the function's address is handed over here. The registered codes are read when it runs,
    // so modules initialised after this one still count.
    db::Synchronisers::add(&SincronizaOperacoes);
    return true;
}();

} // namespace

// A null object and an object without the property both give 0, the code TemDireito allows to
// anybody.
qint64 Tag(const QObject* object)
{
    if (!object)
        return 0;
    const QVariant value = object->property(kPropriedadeTag);
    return value.isValid() ? value.toLongLong() : 0;
}

void SetTag(QObject* object, qint64 codigo)
{
    object->setProperty(kPropriedadeTag, codigo);
}

// Registering a code again replaces its description in memory, but a row already in segOperacao
// keeps the old text, since SincronizaOperacoes only inserts.
void RegistraOperacao(qint64 codigo, const QString& descricao)
{
    operacoes()[codigo] = descricao;
}

void RegistraOperacoesDeCadastro(const QString& titulo, qint64 inclui, qint64 altera, qint64 exclui)
{
    // With the title "Clientes" and the codes 10, 0 and 12, this registers "Clientes: Incluir"
    // under 10 and "Clientes: Excluir" under 12.
    const std::pair<qint64, const char*> botoes[] = {{inclui, "Incluir"}, {altera, "Alterar"}, {exclui, "Excluir"}};
    for (const auto& [codigo, acao] : botoes)
        if (codigo != 0)
            RegistraOperacao(codigo, QStringLiteral("%1: %2").arg(titulo, QLatin1String(acao)));
}

QSet<qint64> OperacoesRegistradas()
{
    QSet<qint64> codigos;
    for (const auto& entry : operacoes())
        codigos.insert(entry.first);
    return codigos;
}

void SincronizaOperacoes(db::Connection& connection)
{
    // A database already up to date is only read: nothing is locked or written at start.
    const QString gruposSemOperacao =
        QStringLiteral("FROM segGrupo G CROSS JOIN segOperacao O "
                       "WHERE G.flTodasOperacoes = 1 AND NOT EXISTS (SELECT 1 FROM segOperacaoGrupo OG "
                       "WHERE OG.idGrupo = G.idGrupo AND OG.idOperacao = O.idOperacao)");
    // The codes stored and, in a last row, whether a group of every operation lacks one: one
    // reading at every start.
    bool grupoIncompleto = false;
    // Returns the registered codes the table lacks and, as a side effect, sets grupoIncompleto.
    const auto faltantes = [&] {
        QSet<qint64> existentes;
        db::Query q(connection, QStringLiteral("SELECT cdOperacao, 0 AS flGrupoIncompleto FROM segOperacao UNION ALL "
                                               "SELECT NULL, 1 FROM (SELECT 1 AS um ") +
                                    gruposSemOperacao + QStringLiteral(" LIMIT 1) I"));
        while (q.next()) {
            // The marker row carries no code, so it must stay out of the stored ones.
            if (q.integer("flGrupoIncompleto") == 1)
                grupoIncompleto = true;
            else
                existentes.insert(q.integer("cdOperacao"));
        }
        std::vector<std::pair<qint64, QString>> novas;
        for (const auto& [codigo, descricao] : operacoes())
            if (!existentes.contains(codigo))
                novas.emplace_back(codigo, descricao);
        return novas;
    };
    // The call has to stand left of the test of grupoIncompleto, which is set only while it runs.
    if (faltantes().empty() && !grupoIncompleto)
        return;
    // Idempotent, so that programs starting together never collide on a code.
    db::Transaction tx(connection);
    // Read again inside the transaction: codes another program has stored since the first reading
    // drop out of the list.
    for (const auto& [codigo, descricao] : faltantes())
        connection.exec(QStringLiteral("INSERT INTO segOperacao (cdOperacao, dsOperacao) VALUES (:cd, :ds) "
                                       "ON CONFLICT (cdOperacao) DO NOTHING"),
                        {{":cd", codigo}, {":ds", descricao.left(120)}});
    // Runs after the codes are in, because it pairs the groups with the rows of segOperacao, the
    // new ones included. It is also needed when no code was missing but a group lacked one.
    connection.exec(
        QStringLiteral("INSERT INTO segOperacaoGrupo (idGrupo, idOperacao) SELECT G.idGrupo, O.idOperacao ") +
        gruposSemOperacao + QStringLiteral(" ON CONFLICT (idGrupo, idOperacao) DO NOTHING"));
    tx.commit();
}

} // namespace exq::direitos

namespace {

// The menu items and controls of one screen: its descendants, without other screens that
// live inside it (MDI children, separate windows).
void colete(QWidget* root, QWidget* w, QList<QWidget*>& widgets, QList<QAction*>& actions)
{
    // A widget can show actions it doesn't own, and one action can sit in several menus and bars,
    // hence the test for duplicates.
    for (QAction* a : w->actions())
        if (!actions.contains(a))
            actions.append(a);
    for (QObject* child : w->children()) {
        if (auto* a = qobject_cast<QAction*>(child)) {
            if (!actions.contains(a))
                actions.append(a);
            continue;
        }
        auto* cw = qobject_cast<QWidget*>(child);
        // A menu is a window to Qt, yet belongs to the screen, so it is let through where other
        // windows are left out.
        if (!cw || qobject_cast<QMdiSubWindow*>(cw) || (cw->isWindow() && cw != root && !qobject_cast<QMenu*>(cw)))
            continue;
        widgets.append(cw);
        colete(root, cw, widgets, actions);
    }
}

// A tool button that shows an action follows that action's state.
bool segueAcao(const QWidget* w)
{
    const auto* button = qobject_cast<const QToolButton*>(w);
    return button && button->defaultAction();
}

bool usuarioComDireitos(const TGeral& g)
{
    return g.idUsuario > 0 && g.Nome != QStringLiteral("ACESSO TOTAL");
}

} // namespace

// Gives one row per group and operation, so a code may come several times, with a different
// flExclusao each time.
std::pair<QString, exq::db::SqlParams> exq::direitos::LeituraDasOperacoes(int idUsuario)
{
    return {QStringLiteral("SELECT O.cdOperacao, G.flExclusao "
                           "FROM segUsuario U "
                           "JOIN segUsuarioGrupo UG ON UG.idPessoa = U.idPessoa "
                           "JOIN segGrupo G ON G.idGrupo = UG.idGrupo "
                           "JOIN segOperacaoGrupo OG ON OG.idGrupo = G.idGrupo "
                           "JOIN segOperacao O ON O.idOperacao = OG.idOperacao "
                           "WHERE U.idPessoa = :idUsuario"),
            {{":idUsuario", idUsuario}}};
}

void exq::direitos::SelecionaOperacoes(TGeral& g)
{
    // The sets already in the session stay as they were in this case.
    if (g.idUsuario <= 0)
        return;
    const auto [sql, params] = LeituraDasOperacoes(g.idUsuario);
    exq::db::Query q(DM->ADOConnection1, sql, params);
    QSet<qint64> permissoes, negacoes;
    while (q.next()) {
        const qint64 codigo = q.integer("cdOperacao");
        // A value other than 0 or 1 neither grants nor denies the code.
        switch (q.integer("flExclusao", -1)) {
        case 0:
            permissoes.insert(codigo);
            break;
        case 1:
            negacoes.insert(codigo);
            break;
        default:
            break;
        }
    }
    // Replaced only once every row is read, so nothing of an earlier user remains and a reading
    // that throws midway changes neither set.
    g.Permissoes = std::move(permissoes);
    g.Negacoes = std::move(negacoes);
}

// Denial wins: a code granted by one group and denied by another is in both sets, and the answer
// is false.
bool exq::direitos::TemDireito(const TGeral& g, qint64 cdOperacao)
{
    if (cdOperacao == 0)
        return true;
    return usuarioComDireitos(g) && g.Permissoes.contains(cdOperacao) && !g.Negacoes.contains(cdOperacao);
}

bool exq::direitos::TemDireito(const TGeral& g, const QObject* controle)
{
    return TemDireito(g, Tag(controle));
}

void exq::direitos::DesabilitaOperacoes(const TGeral& g, QWidget* Form)
{
    if (!Form)
        return;
    QList<QWidget*> widgets;
    QList<QAction*> actions;
    // The form's own actions are collected but not the form itself, so a Tag on the form has no
    // effect here.
    colete(Form, Form, widgets, actions);
    const bool comDireitos = usuarioComDireitos(g);
    for (QAction* a : actions) {
        const qint64 tag = exq::direitos::Tag(a);
        // Untagged items are enabled whatever their state was, so a screen that disables some for
        // its own reasons must do it after this call.
        if (tag != 0)
            a->setEnabled(comDireitos && TemDireito(g, tag));
        else if (comDireitos)
            a->setEnabled(true);
    }
    for (QWidget* w : widgets) {
        // Its action was dealt with in the loop above; setting the button by its own Tag could
        // contradict that state.
        if (segueAcao(w))
            continue;
        const qint64 tag = exq::direitos::Tag(w);
        if (tag != 0)
            w->setEnabled(comDireitos && TemDireito(g, tag));
        else if (comDireitos)
            w->setEnabled(true);
    }
}
