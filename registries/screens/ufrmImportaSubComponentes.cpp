/*
 * Copies chosen sub-components from service packages to the component in idComponenteNovo, which
 * the opener must set before showing the form. FormShow fills the package box and
 * MontaSubComponentes lists the links of one package or of all. On import, the ticked link keys
 * are collected and passed to Importa, which reads their data afresh, leaves out what the
 * component already has, and inserts the rest. btnImportarClick owns the transaction around this,
 * so Importa must signal failure by throwing.
 */
#include "registries/screens/ufrmImportaSubComponentes.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "registries/screens/ListaDetalhe.h"
#include "registries/screens/ufrmCadComponente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmImportaSubComponentes::TfrmImportaSubComponentes(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmImportaSubComponentes"));
    setWindowTitle(QStringLiteral("Importação de SubComponentes"));
    auto* layout = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;
    cbbComponentePai = new QComboBox(this);
    cbbComponentePai->setObjectName(QStringLiteral("cbbComponentePai"));
    formulario->addRow(QStringLiteral("Pacotes de Serviços para Importação de SubComponentes"), cbbComponentePai);
    layout->addLayout(formulario);
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar/Desmarcar todos"), this);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    layout->addWidget(chkMarcarTodos);
    lsvSubComponentes = exq::registries::CriaListaDetalhe(
        this, QStringLiteral("lsvSubComponentes"), {QStringLiteral("Componentes"), QStringLiteral("Subcomponente")});
    layout->addWidget(lsvSubComponentes, 1);
    layout->addWidget(new QLabel(QStringLiteral("Subcomponentes que já existem não serão importados"), this));
    const auto botoes = exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Importar"),
                                                                  QStringLiteral("btnImportar"));
    btnImportar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(640, 480);

    // The activated signal comes from a user's choice, not from filling the box in code, so
    // FormShow has to load the first list itself.
    connect(cbbComponentePai, &QComboBox::activated, this, [this] { MontaSubComponentes(); });
    // Ticks or unticks only the rows now listed; a reload brings new rows, all unticked.
    connect(chkMarcarTodos, &QCheckBox::clicked, this,
            [this](bool marcado) { exq::registries::MarcaTodas(lsvSubComponentes, marcado); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// The target component is left out of the packages, so it cannot be chosen as its own source.
void TfrmImportaSubComponentes::FormShow()
{
    const QString sql = QStringLiteral("SELECT C.idComponente, C.nmComponente AS Componente FROM vwComponente C "
                                       "WHERE C.ComponenteDesativado = 0 AND C.idServico IS NOT NULL "
                                       "AND C.idComponente <> :novo ORDER BY C.nmComponente, C.idComponente");
    const exq::db::SqlParams params{{QStringLiteral(":novo"), idComponenteNovo}};
    Local->SalvaTextoSQL(sql, QStringLiteral("ImportaSubcomponentes_MontaComponentesPai.SQL"), QString(), params);
    // The first entry stands for all packages. MontaSubComponentes adds a filter only for a key
    // above 0.
    Local->MontaCbb(QStringLiteral(" -- TODOS OS COMPONENTES --"), QStringLiteral("idComponente"),
                    QStringLiteral("Componente"), cbbComponentePai, sql, params);
    MontaSubComponentes();
}

// In the query, C is the sub-component and CP the package that holds it. The row key is that of
// the link, idChaveSubComponente, so a sub-component used in two packages appears twice, each time
// with its own group, flag and quantity behind it.
void TfrmImportaSubComponentes::MontaSubComponentes()
{
    // Every sub-component of every active package (an active service component), one row each.
    QString sql = QStringLiteral(
        "SELECT CP.nmComponente AS ComponentePai, CP.idComponente, COALESCE(I.nmItem, S.dsServico) AS Componente, "
        "SC.idChaveSubComponente FROM funComponente C "
        "LEFT JOIN estItem I ON C.idItem = I.idItem AND I.flDesativado = 0 "
        "LEFT JOIN cntServico S ON C.idServico = S.idServico AND S.flAtivo = 1 "
        "JOIN funSubComponente SC ON SC.idSubComponente = C.idComponente "
        "JOIN vwComponente CP ON SC.idComponente = CP.idComponente AND CP.idServico IS NOT NULL "
        "AND CP.flDesativado = 0 AND CP.ComponenteDesativado = 0 "
        "WHERE C.idComponente <> :novo AND C.flDesativado = 0");
    exq::db::SqlParams params{{QStringLiteral(":novo"), idComponenteNovo}};
    const int pacote = Local->CbbChave(cbbComponentePai);
    // The filter and its parameter are added together, and before ORDER BY, which must end the
    // statement.
    if (pacote > 0) {
        sql += QStringLiteral(" AND CP.idComponente = :pacote");
        params.add(QStringLiteral(":pacote"), pacote);
    }
    sql += QStringLiteral(" ORDER BY ComponentePai, Componente, SC.idChaveSubComponente");
    Local->SalvaTextoSQL(sql, QStringLiteral("ImportaSubcomponentes_MontaComponentes.SQL"), QString(), params);
    // Clearing also discards the ticks, so changing the package starts a new selection.
    lsvSubComponentes->clear();
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next()) {
        QTreeWidgetItem* linha = exq::registries::AdicionaLinha(
            lsvSubComponentes, q.value(QStringLiteral("idChaveSubComponente")).toInt(),
            {q.text(QStringLiteral("ComponentePai")).trimmed(), q.text(QStringLiteral("Componente")).trimmed()});
        // Setting a state, even unticked, is what gives the row its check box.
        linha->setCheckState(0, Qt::Unchecked);
    }
}

// Needs a list that is not empty and a transaction opened by the caller. DISTINCT merges ticked
// links that agree in sub-component, group, flag and quantity: the same part with quantity 1 in
// two packages is inserted once, but with quantities 1 and 2 it yields two rows. NOT IN drops the
// parts that the target already has.
void TfrmImportaSubComponentes::Importa(const QList<int>& chaves)
{
    const QString sql = QStringLiteral(
        "SELECT DISTINCT S.idSubComponente, S.idGrupoComponente, S.flObrigatorio, S.qtSubComponente, C.nmComponente "
        "FROM funSubComponente S JOIN vwComponente C ON S.idSubComponente = C.idComponente "
        "WHERE S.idChaveSubComponente IN (:chaves) AND S.idSubComponente NOT IN "
        "(SELECT J.idSubComponente FROM funSubComponente J WHERE J.idComponente = :novo) "
        "AND C.flDesativado = 0 AND C.ComponenteDesativado = 0 "
        "ORDER BY C.nmComponente, S.idSubComponente, S.idGrupoComponente, S.flObrigatorio, S.qtSubComponente");
    // The keys are bound as one list value for the IN clause instead of being pasted into the SQL
    // text.
    const exq::db::SqlParams params{{QStringLiteral(":chaves"), QVariant::fromValue(exq::db::SqlList::of(chaves))},
                                    {QStringLiteral(":novo"), idComponenteNovo}};
    Local->SalvaTextoSQL(sql, QStringLiteral("ImportaSubcomponentes_InsereSubcomponentes.SQL"), QString(), params);
    // The values stay QVariant so that a null, such as a missing group, reaches the procedure as
    // null and not as 0.
    struct Linha {
        QVariant sub, grupo, obrigatorio, quantidade;
        QString nome;
    };
    QList<Linha> linhas;
    {
        // All rows are read and the query is destroyed at the end of this block, before the loop
        // below writes to funSubComponente on the same connection. The selection therefore cannot
        // shift as rows are inserted.
        exq::db::Query q(DM->ADOConnection1, sql, params);
        while (q.next())
            linhas.append({q.value(QStringLiteral("idSubComponente")), q.value(QStringLiteral("idGrupoComponente")),
                           q.value(QStringLiteral("flObrigatorio")), q.value(QStringLiteral("qtSubComponente")),
                           q.text(QStringLiteral("nmComponente")).trimmed()});
    }
    // If the target already has every ticked part, the list is empty, nothing is written and the
    // import still ends normally.
    for (const Linha& linha : linhas) {
        exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunSubComponente"));
        sp.setParam(QStringLiteral("@idComponente"), idComponenteNovo);
        sp.setParam(QStringLiteral("@idSubComponente"), linha.sub);
        sp.setParam(QStringLiteral("@idGrupoComponente"), linha.grupo);
        sp.setParam(QStringLiteral("@flObrigatorio"), linha.obrigatorio);
        sp.setParam(QStringLiteral("@qtSubComponente"), linha.quantidade);
        // Prepared before the call because both kinds of failure use it: an exception adds the
        // database's text after it, a refusal shows it alone.
        const QString falha = QStringLiteral("O subcomponente %1 não pôde ser incluído.").arg(linha.nome);
        try {
            sp.ExecProc();
        } catch (const std::exception& erro) {
            throw exq::db::DbError(falha + u' ' + QString::fromStdString(erro.what()));
        }
        // A return of -1 is a refusal without an exception; it must throw as well, or the caller
        // would go on to commit.
        if (sp.Retorno() == -1)
            throw exq::db::DbError(falha);
        // Written only after the insert succeeded and within the same transaction, so a later
        // failure takes this line back too.
        TfrmCadComponente::GravaHistorico(idComponenteNovo,
                                          QStringLiteral("INCLUSÃO SUB-COMPONENTE IMPORTAÇÃO: ") + linha.nome);
    }
}

// Collects plain integer keys, as the items themselves do not outlive the clear() below.
void TfrmImportaSubComponentes::btnImportarClick()
{
    QList<int> chaves;
    for (const QTreeWidgetItem* linha : exq::registries::LinhasMarcadas(lsvSubComponentes))
        chaves << exq::registries::ChaveDaLinha(linha);
    if (chaves.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione pelo menos um Componente que será importado!"), false);
        lsvSubComponentes->setFocus();
        return;
    }
    // Deletes the row items. From here on the form closes whatever the outcome, so the list is not
    // needed again.
    lsvSubComponentes->clear();
    try {
        // On an exception, tx is destroyed before the catch body runs, so the error message does
        // not wait for the user with the transaction still open.
        exq::db::Transaction tx(DM->ADOConnection1);
        Importa(chaves);
        tx.commit();
        Local->MSG_OK(QStringLiteral("Importação Finalizada com Sucesso!"), false);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("Erro Ao Gerar a Importação \n") + QString::fromStdString(erro.what()), true);
    }
    setModalResult(mrOk);
}

// The base class gets only the keys that the shared Esc handling returns as not taken.
bool TfrmImportaSubComponentes::FormKeyDown(QKeyEvent* event)
{
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
