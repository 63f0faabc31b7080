/*
 * Presents a script's questions in a tree and either collects answers or shows stored ones,
 * depending on Inclusao. MontaQuestionario loads the tree; selecting a question sets atual_, and
 * typing then files the text in Questoes under that key. Nothing reaches the database until
 * btnFinalizarClick writes the run and its answers in one transaction. For viewing, MontaRespostas
 * fills respostasSalvas_, which has to happen before a question is selected. Inclusao must be set
 * before the window is shown, since FormShow enables the controls from it.
 */
#include "service_orders/screens/dialogos/ufrmScript.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding a question's key. Topic nodes never get it, which is how a selection
// handler tells the two apart.
constexpr int kChavePergunta = Qt::UserRole;

} // namespace

// Builds the layout and connects the signals; the tree stays empty until MontaQuestionario is
// called.
TfrmScript::TfrmScript(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("TITULO"));
    trvTopicoQuestoes = nomeado(new QTreeWidget(this), "trvTopicoQuestoes");
    trvTopicoQuestoes->setHeaderHidden(true);
    trvTopicoQuestoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette selecao = trvTopicoQuestoes->palette();
    selecao.setColor(QPalette::Highlight, Qt::darkGreen);
    trvTopicoQuestoes->setPalette(selecao);
    pnlQuestoes = nomeado(new QWidget(this), "pnlQuestoes");
    lblQuestao = Rotulo(pnlQuestoes, "lblQuestão", QStringLiteral("Texto da Questão"));
    lblQuestao->setWordWrap(true);
    mmoResposta = nomeado(new QPlainTextEdit(pnlQuestoes), "mmoResposta");
    auto* questoes = new QVBoxLayout(pnlQuestoes);
    questoes->addWidget(lblQuestao);
    questoes->addWidget(mmoResposta);
    pnlRodape = nomeado(new QWidget(this), "pnlRodape");
    pnlRodape->setFocusPolicy(Qt::StrongFocus);
    btnFinalizar = Botao(pnlRodape, "btnFinalizar", QStringLiteral("Finalizar Atendimento"));
    auto* rodape = new QHBoxLayout(pnlRodape);
    rodape->addStretch();
    rodape->addWidget(btnFinalizar);
    auto* meio = new QHBoxLayout;
    meio->addWidget(trvTopicoQuestoes, 1);
    meio->addWidget(pnlQuestoes, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(meio);
    layout->addWidget(pnlRodape);
    resize(820, 480);

    // Follows the current item and not mouse clicks, so moving through the tree with the arrow
    // keys changes the question too.
    connect(trvTopicoQuestoes, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { trvTopicoQuestoesClick(item); });
    connect(mmoResposta, &QPlainTextEdit::textChanged, this, [this] { mmoRespostaChange(); });
    connect(btnFinalizar, &QPushButton::clicked, this, [this] { btnFinalizarClick(); });
}

// Can be called again for another script, as it drops the previous tree, order and texts first.
// Answers in Questoes are left alone, but btnFinalizarClick walks perguntas_, so only those for
// questions of the loaded script are stored.
void TfrmScript::MontaQuestionario(int idScript)
{
    trvTopicoQuestoes->clear();
    perguntas_.clear();
    textos_.clear();
    // Sorting by topic is what the grouping below relies on; within a topic the questions follow
    // nnSequencia. The tree label is built here: sequence 2 reads "Questionário: 2", while the
    // question's own text goes to textos_.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT T.nmTopico, 'Questionário: ' || CAST(Q.nnSequencia AS VARCHAR(10)) AS "
                                    "Sequencia, S.nmScript, P.nmPergunta, P.flAberta, P.idPergunta, T.idTopico "
                                    "FROM tbgQuestionario Q "
                                    "JOIN tbgTopicoScript TS ON TS.idTopicoScript = Q.idTopicoScript "
                                    "JOIN tbgTopico T ON T.idTopico = TS.idTopico "
                                    "JOIN tbgScript S ON S.idScript = TS.idScript "
                                    "JOIN tbgPerguntas P ON P.idPergunta = Q.idPergunta "
                                    "WHERE S.idScript = :script ORDER BY T.idTopico, Q.nnSequencia"),
                     {{QStringLiteral(":script"), idScript}});
    QFont fonteTopico = trvTopicoQuestoes->font();
    fonteTopico.setBold(true);
    fonteTopico.setPointSize(9);
    QFont fontePergunta = trvTopicoQuestoes->font();
    fontePergunta.setPointSize(8);
    QTreeWidgetItem* topico = nullptr;
    qlonglong idTopico = -1;
    while (q.next()) {
        // Opens a new topic node whenever the key changes. Rows with topics 3, 3, 5 give two
        // nodes, the first with two questions; unsorted rows such as 3, 5, 3 would give topic 3
        // twice.
        if (!topico || q.integer(QStringLiteral("idTopico")) != idTopico) {
            idTopico = q.integer(QStringLiteral("idTopico"));
            topico = new QTreeWidgetItem(trvTopicoQuestoes, {q.text(QStringLiteral("nmTopico")).trimmed()});
            topico->setFont(0, fonteTopico);
            topico->setForeground(0, QColor(Qt::darkBlue));
        }
        const int idPergunta = static_cast<int>(q.integer(QStringLiteral("idPergunta")));
        auto* pergunta = new QTreeWidgetItem(topico, {q.text(QStringLiteral("Sequencia")).trimmed()});
        pergunta->setData(0, kChavePergunta, idPergunta);
        pergunta->setFont(0, fontePergunta);
        pergunta->setForeground(0, QColor(Qt::black));
        perguntas_.append(idPergunta);
        textos_.insert(idPergunta, q.text(QStringLiteral("nmPergunta")).trimmed());
    }
    trvTopicoQuestoes->expandAll();
}

// Maps each question to its stored answer, replacing those of a run loaded earlier. A question
// absent from the result has no entry and is later shown with an empty answer.
void TfrmScript::MontaRespostas(int idRegistro)
{
    respostasSalvas_.clear();
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT R.nmResposta, R.idPergunta FROM funRegistroPosServico RP "
                                    "JOIN tbgRespostaScript R ON R.idRegistroPosServico = RP.idRegistroPosServico "
                                    "WHERE RP.idRegistroPosServico = :r"),
                     {{QStringLiteral(":r"), idRegistro}});
    while (q.next())
        respostasSalvas_.insert(static_cast<int>(q.integer(QStringLiteral("idPergunta"))),
                                q.text(QStringLiteral("nmResposta")));
}

void TfrmScript::FormShow()
{
    // Disabling the panel also disables the memo inside it, so answers cannot be edited while
    // viewing even though trvTopicoQuestoesClick enables the memo itself.
    pnlQuestoes->setEnabled(Inclusao);
    btnFinalizar->setEnabled(Inclusao);
    // A new run starts without answers from an earlier showing of the same window.
    if (Inclusao)
        Questoes.clear();
    pnlRodape->setFocus();
}

// Receives a null item when the tree has no current one, for example after it is cleared; that
// case and a topic node both blank the panel and set atual_ to 0.
void TfrmScript::trvTopicoQuestoesClick(QTreeWidgetItem* item)
{
    // setPlainText and clear fire textChanged just as typing does. The flag makes
    // mmoRespostaChange ignore them, so it has to be reset on both ways out.
    mostrando_ = true;
    const QVariant chave = item ? item->data(0, kChavePergunta) : QVariant();
    if (!chave.isValid()) {
        atual_ = 0;
        lblQuestao->clear();
        mmoResposta->clear();
        mmoResposta->setEnabled(false);
        mostrando_ = false;
        return;
    }
    atual_ = chave.toInt();
    mmoResposta->setEnabled(true);
    lblQuestao->setText(textos_.value(atual_));
    if (Inclusao)
        mmoResposta->setPlainText(Questoes.contains(atual_) ? Questoes.value(atual_).nmResposta : QString());
    else
        mmoResposta->setPlainText(respostasSalvas_.value(atual_));
    mostrando_ = false;
}

// Keeps Questoes in step with each edit, so changing questions needs no separate save. Text made
// only of spaces counts as an answer, because isEmpty is tested without trimming.
void TfrmScript::mmoRespostaChange()
{
    if (mostrando_ || !Inclusao || atual_ == 0)
        return;
    const QString texto = mmoResposta->toPlainText();
    // An answer erased is no answer: it is not stored.
    if (texto.isEmpty())
        Questoes.remove(atual_);
    else
        Questoes.insert(atual_, TResposta{atual_, texto});
}

void TfrmScript::btnFinalizarClick()
{
    auto& db = DM->ADOConnection1;
    try {
        exq::db::Transaction tx(db);
        // The run goes first because its output key links the answers to it. It is stored even
        // when no question was answered.
        exq::db::StoredProc registro(db, QStringLiteral("SPIfunRegistroPosServico"));
        registro.setParam(QStringLiteral("@idUsuario"), Local->idUsuario).setParam(QStringLiteral("@idOS"), idChave);
        registro.ExecProc();
        if (registro.Retorno() == -1)
            throw exq::db::DbError(QStringLiteral("SPIfunRegistroPosServico"));
        const QVariant idRegistro = registro.output(QStringLiteral("@idRegistroPosServico"));
        // Walks the script's order and not the map's key order, and skips unanswered questions:
        // with questions 8, 3, 5 and answers for 3 and 8, it stores 8 and then 3.
        for (int idPergunta : perguntas_) {
            if (!Questoes.contains(idPergunta))
                continue;
            exq::db::StoredProc resposta(db, QStringLiteral("SPItbgRespostaScript"));
            resposta.setParam(QStringLiteral("@idPergunta"), idPergunta)
                .setParam(QStringLiteral("@nmResposta"), Questoes.value(idPergunta).nmResposta)
                .setParam(QStringLiteral("@idRegistroPosServico"), idRegistro);
            resposta.ExecProc();
            if (resposta.Retorno() == -1)
                throw exq::db::DbError(QStringLiteral("SPItbgRespostaScript"));
        }
        tx.commit();
    } catch (const std::exception&) {
        // Reached before commit or when commit itself fails. The window stays open with Questoes
        // intact, so the user can press the button again without retyping.
        Local->MSG_OK(QStringLiteral("Erro ao Salvar as Respostas!"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Respotas Salvas com Sucesso!"), false);
    setModalResult(mrOk);
}

// Escape leaves with mrCancel and discards the typed answers without asking; returning true marks
// the key as handled.
bool TfrmScript::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
