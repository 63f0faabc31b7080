/*
 * Shows and saves one person's last wishes through a form built in code, with one label and one
 * line edit per entry of kPerguntas. That table drives all three steps: the constructor names the
 * widgets from it, FormShow builds the select list and fills the edits, and btnSalvarClick turns
 * each edit into a procedure parameter. idPessoa has to be set before the form is shown, because
 * the query reads it then. FormShow also records whether a row exists, which later decides between
 * update and insert.
 */
#include "registries/screens/ufrmUltimoDesejo.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each answer: its column (also the procedures' parameter) and the question shown.
struct Pergunta {
    const char* coluna;
    // Object name given to the line edit, and the key by which findChild gets it back on loading
    // and saving; both uses dereference the result unchecked, so the names must match.
    const char* objeto;
    const char* texto;
};

// The order matters: the constructor pairs entry i with the i-th member pointer of its own list.
constexpr Pergunta kPerguntas[] = {
    {"dsMusica", "edtMusica", "Deseja que seja tocada alguma música em especial? "},
    {"dsRoupa", "edtRoupa", "Deseja utilizar alguma roupa em especial?"},
    {"dsCemiterio", "edtCemiterio", "Deseja que seja levado a qual cemitério?"},
    {"dsPessoaVelorio", "edtPessoaVelorio", "Deseja que alguém em especial esteja presente ao velório?"},
    {"dsPadre", "edtPadre",
     "Deseja que algum Padre, Pastor em especial conduza alguma cerimônia religiosa no velório?"},
    {"dsFlores", "edtFlores",
     "Deseja que sejam usadas flores de tipo ou cores específicas no velório ou na ornamentação?"},
    {"dsMensagem", "edtMsg",
     "Deseja que seja usada mensagem em especial nos Santinhos ou que seja lida na missa ou no enterro?"},
    {"dsVelorio", "edtVelorio",
     "Deseja que seu velório tenha uma duração específica ou que seja em algum lugar em especial?"},
    {"dsOracao", "edtOracao",
     "Deseja que seja feita alguma oração, liturgia ou algo similar no velório ou no enterro?"},
    {"dsOutros", "edtOutros", "Deseja algo em especial que não tenha sido colocado acima?"},
};

} // namespace

TfrmUltimoDesejo::TfrmUltimoDesejo(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmUltimoDesejo"));
    setWindowTitle(QStringLiteral("Últimos Desejos"));
    auto* layout = new QVBoxLayout(this);
    auto* pessoa = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Pessoa: "), this);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    lblNome = new QLabel(this);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    pessoa->addWidget(rotulo);
    pessoa->addWidget(lblNome, 1);
    layout->addLayout(pessoa);

    // Addresses of the member pointers, in the order of kPerguntas, so that the loop can fill
    // them. A question added, removed or moved in the table needs the same change here and in the
    // loop's count.
    QLineEdit** edits[] = {&edtMusica, &edtRoupa, &edtCemiterio, &edtPessoaVelorio, &edtPadre,
                           &edtFlores, &edtMsg,   &edtVelorio,   &edtOracao,        &edtOutros};
    for (int i = 0; i < 10; ++i) {
        // The questions hold accented letters, so they are decoded as UTF-8; the object and column
        // names are plain ASCII, for which Latin-1 is enough.
        layout->addWidget(new QLabel(QString::fromUtf8(kPerguntas[i].texto), this));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(kPerguntas[i].objeto));
        layout->addWidget(edit);
        *edits[i] = edit;
    }
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    // Keeps Enter in a line edit from pressing the button, as a QDialog does with an auto-default
    // one.
    btnSalvar->setAutoDefault(false);
    layout->addWidget(btnSalvar, 0, Qt::AlignRight);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    resize(620, sizeHint().height());
}

void TfrmUltimoDesejo::FormShow()
{
    // Becomes "U.dsMusica, U.dsRoupa, ..." in the select list. Only names from the constant table
    // enter the SQL text; the person's key is bound.
    QStringList colunas;
    for (const Pergunta& p : kPerguntas)
        colunas << QStringLiteral("U.") + QString::fromLatin1(p.coluna);
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT P.nmPessoa, U.idPessoa, %1, U.nmPessoaAvisada, U.dtRegistro, U.dtAviso "
                                    "FROM tbgUltimoDesejo U JOIN vwPessoa P ON P.idPessoa = U.idPessoa "
                                    "WHERE P.idPessoa = :id")
                         .arg(colunas.join(QStringLiteral(", "))),
                     {{QStringLiteral(":id"), idPessoa}});
    temLinha_ = q.next();
    if (temLinha_) {
        lblNome->setText(q.text("nmPessoa").trimmed());
        for (const Pergunta& p : kPerguntas)
            findChild<QLineEdit*>(QString::fromLatin1(p.objeto))->setText(q.text(p.coluna).trimmed());
        dtRegistro_ = q.value("dtRegistro");
        dtAviso_ = q.value("dtAviso");
        const QVariant avisada = q.value("nmPessoaAvisada");
        // A null stays null rather than turning into an empty string, so the update sends back
        // null for it.
        nmPessoaAvisada_ = exq::db::isNull(avisada) ? QVariant() : QVariant(avisada.toString().trimmed());
    }
    edtMusica->setFocus();
}

void TfrmUltimoDesejo::btnSalvarClick()
{
    try {
        // The row found by FormShow selects the procedure: SPU changes it, SPI creates one. Both
        // take the same parameters.
        exq::db::StoredProc sp(DM->ADOConnection1, temLinha_ ? QStringLiteral("dbo.SPUtbgUltimoDesejo")
                                                             : QStringLiteral("dbo.SPItbgUltimoDesejo"));
        sp.setParam(QStringLiteral("@idPessoa"), idPessoa);
        sp.setParam(QStringLiteral("@dtRegistro"), temLinha_ ? dtRegistro_ : QVariant());
        sp.setParam(QStringLiteral("@dtAviso"), temLinha_ ? dtAviso_ : QVariant());
        sp.setParam(QStringLiteral("@nmPessoaAvisada"), temLinha_ ? nmPessoaAvisada_ : QVariant());
        for (const Pergunta& p : kPerguntas) {
            const QString texto = findChild<QLineEdit*>(QString::fromLatin1(p.objeto))->text();
            // An answer left blank is sent as null, not as an empty string.
            sp.setParam(QLatin1Char('@') + QString::fromLatin1(p.coluna),
                        texto.isEmpty() ? QVariant() : QVariant(texto));
        }
        sp.ExecProc();
        // A refusal can come as the return value -1 or as an exception. Either way the method
        // returns before setting the modal result, so the typed answers stay in the form.
        if (sp.Retorno() == -1) {
            Local->MSG_OK(temLinha_ ? QStringLiteral("Tentativa de Alterar falhou!")
                                    : QStringLiteral("Tentativa de Inserir falhou!"),
                          true);
            return;
        }
    } catch (const std::exception& erro) {
        exq::frames::MostraErroAoGravar(erro);
        return;
    }
    Local->MSG_OK(QStringLiteral("Último desejo salvo com sucesso."), false);
    setModalResult(mrOk);
}
