/*
 * Lets a user replace their password, either by choice or because login demands it. The
 * constructor takes the session's user, a caller may put another in the public fields before
 * showing the window, and FormShow then reads the complexity and length rules. Typing in the
 * new-password field refreshes the level bars, and btnOKClick runs its checks in order before
 * AlteraSenha writes. Static initialization hands login a function that opens this same window for
 * the forced change.
 */
#include "shell/ufrmAlteraSenha.h"

#include "core/Local.h"
#include "core/services/Senhas.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "shell/TeclasDeEntrada.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These texts are looked up in cntParametro.nmParametro and must match the rows exactly;
// btnOKClick repeats them in its error messages.
const QString kNivelParametro = QStringLiteral("SENHA - Nivel de Complexidade");
const QString kTamanhoParametro = QStringLiteral("SENHA - Tamanho Minimo");

QLabel* barra(const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFixedSize(60, 12);
    // A label does not normally paint its own background; without this the colours set by pinta
    // would not show.
    label->setAutoFillBackground(true);
    return label;
}

void pinta(QLabel* label, const QColor& color)
{
    // palette() gives a read-only reference, so a copy is changed and set back.
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    label->setPalette(p);
}

QLineEdit* senhaEdit(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(100);
    return edit;
}

} // namespace

TfrmAlteraSenha::TfrmAlteraSenha(QWidget* parent)
    : TfrmSimples(parent), EdtSenhaAtual(senhaEdit(QStringLiteral("EdtSenhaAtual"))),
      EdtSenhaNova(senhaEdit(QStringLiteral("EdtSenhaNova"))),
      EdtSenhaNova2(senhaEdit(QStringLiteral("EdtSenhaNova2"))), lblNome(new QLabel), lblNivel(new QLabel),
      lblFacil(barra(QStringLiteral("lblFacil"))), lblMedio(barra(QStringLiteral("lblMedio"))),
      lblDificil(barra(QStringLiteral("lblDificil"))), btnOK(new QPushButton(QStringLiteral("Alterar Senha"))),
      btnCancelar(new QPushButton(QStringLiteral("Fechar sem alterar")))
{
    setObjectName(QStringLiteral("frmAlteraSenha"));
    setWindowTitle(QStringLiteral("Senha"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lblNivel->setObjectName(QStringLiteral("lblNivel"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Enter is handled by FormKeyDown; an auto-default button in a dialog would take the key as a
    // click.
    btnOK->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Alterar Minha Senha:"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(lblNome);
    layout->addWidget(new QLabel(QStringLiteral("Digite a sua Senha Atual")));
    layout->addWidget(EdtSenhaAtual);
    layout->addWidget(new QLabel(QStringLiteral("Digite a Nova Senha")));
    layout->addWidget(EdtSenhaNova);
    layout->addWidget(new QLabel(QStringLiteral("Repita a Nova Senha")));
    layout->addWidget(EdtSenhaNova2);
    auto* nivel = new QGridLayout;
    nivel->addWidget(new QLabel(QStringLiteral("Nível de complexidade da senha:")), 0, 0, 1, 3);
    nivel->addWidget(lblNivel, 0, 3);
    nivel->addWidget(lblFacil, 1, 0);
    nivel->addWidget(lblMedio, 1, 1);
    nivel->addWidget(lblDificil, 1, 2);
    layout->addLayout(nivel);
    for (const char* linha :
         {"O nível de complexidade da senha pode ser:", "FÁCIL: quando há somente um tipo de caractere.",
          "MÉDIO: quando há dois tipos diferentes de caracteres",
          "DIFÍCIL: quando há três tipos diferentes de caracteres",
          "OBS: Uma senha pode ser composta por 3 tipos de caracteres: LETRAS, NÚMEROS OU "
          "CARACTERES ESPECIAIS (por exemplo: +*{%#&&@)"}) {
        // The texts contain accented letters, so they are decoded as UTF-8.
        auto* label = new QLabel(QString::fromUtf8(linha));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);

    connect(EdtSenhaNova, &QLineEdit::textChanged, this, [this] { EdtSenhaNovaChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });

    // Keys reach FormKeyDown also through the edits themselves, whatever the screen-wide key
    // preview did with an earlier key.
    for (QWidget* w : std::initializer_list<QWidget*>{EdtSenhaAtual, EdtSenhaNova, EdtSenhaNova2})
        w->installEventFilter(this);
    // Default values from the session, when there is one. alteraSenhaObrigatoria overwrites them
    // after construction.
    if (Local) {
        idPessoa = Local->idUsuario;
        nmLogin = Local->nmLogin;
        Nome = Local->Nome;
    }
    // textChanged does not fire for a field that starts empty, so the bars are painted once here.
    EdtSenhaNovaChange();
}

int TfrmAlteraSenha::VerificaComplexidade(const QString& Senha)
{
    return exq::senhas::NivelDeComplexidade(Senha);
}

QString TfrmAlteraSenha::SenhaNova() const
{
    return EdtSenhaNova->text();
}

// When a name occurs twice, the row with the lowest idParametro counts. A missing row and a null
// value both give -1, which btnOKClick takes as "parameter missing", so -1 cannot serve as a real
// setting.
int TfrmAlteraSenha::leParametro(const QString& nome)
{
    const QVariant value = Local->Volte(QStringLiteral("SELECT vlInteger FROM cntParametro WHERE nmParametro = :nm "
                                                       "ORDER BY idParametro LIMIT 1"),
                                        QStringLiteral("vlInteger"), {{":nm", nome}});
    return exq::db::isNull(value) ? -1 : value.toInt();
}

// Runs after the caller has filled in the user's fields, so the heading shows the right person.
// The rules are read again at each showing.
void TfrmAlteraSenha::FormShow()
{
    EdtSenhaAtual->setFocus();
    lblNome->setText(nmLogin.toUpper() + QStringLiteral(" - ") + Nome);
    // Removes the level name that the constructor's call to EdtSenhaNovaChange put there.
    lblNivel->clear();
    NivelComplexidadeExigido = leParametro(kNivelParametro);
    MinCaracteresExigido = leParametro(kTamanhoParametro);
}

// At most one bar is coloured: level 2 gives white, yellow, white, and a level outside 1 to 3
// leaves the three white.
void TfrmAlteraSenha::EdtSenhaNovaChange()
{
    NivelComplexidadeDigitado = VerificaComplexidade(EdtSenhaNova->text());
    const QColor branco(Qt::white);
    pinta(lblFacil, NivelComplexidadeDigitado == 1 ? QColor(Qt::red) : branco);
    pinta(lblMedio, NivelComplexidadeDigitado == 2 ? QColor(Qt::yellow) : branco);
    pinta(lblDificil, NivelComplexidadeDigitado == 3 ? QColor(0x00, 0xFF, 0x00) : branco);
    lblNivel->setText(exq::senhas::NomeDoNivel(NivelComplexidadeDigitado));
}

// Looks up idPessoa, not the session's user, so that a forced change is checked against the
// account being changed. The comparison is left to Verifica because the column holds what Gera
// produced, not the typed text.
bool TfrmAlteraSenha::senhaAtualConfere(const QString& senha) const
{
    const QVariant stored = Local->Volte(QStringLiteral("SELECT dsSenha FROM segUsuario WHERE idPessoa = :id"),
                                         QStringLiteral("dsSenha"), {{":id", idPessoa}});
    return exq::senhas::Verifica(senha, stored.toString()).confere;
}

// Each failed check shows its message and returns, so the user sees one problem at a time, with
// the focus on the field to correct.
void TfrmAlteraSenha::btnOKClick()
{
    auto recusa = [this](const QString& texto, QLineEdit* foco) {
        Local->MSG_OK(texto, true);
        if (foco)
            foco->setFocus();
    };
    // The fields also start at -1, so nothing can be changed before FormShow has read the rules.
    if (NivelComplexidadeExigido == -1)
        return recusa(QStringLiteral("ERRO: Não foi encontrado o parâmetro 'SENHA - Nivel de Complexidade' na tabela "
                                     "de parâmetros. Informe ao programador do sistema."),
                      nullptr);
    if (MinCaracteresExigido == -1)
        return recusa(QStringLiteral("ERRO: Não foi encontrado o parâmetro 'SENHA - Tamanho Minimo' na tabela de "
                                     "parâmetros. Informe ao programador do sistema."),
                      nullptr);
    const QString atual = EdtSenhaAtual->text();
    const QString nova = EdtSenhaNova->text();
    if (atual.isEmpty())
        return recusa(QStringLiteral("Você deve digitar a senha atual!"), EdtSenhaAtual);
    // Checked against the stored password, so that only its owner changes it and an old
    // password stops working at once.
    if (!senhaAtualConfere(atual))
        return recusa(QStringLiteral("A senha atual está incorreta!"), EdtSenhaAtual);
    if (nova.isEmpty())
        return recusa(QStringLiteral("Você deve digitar a nova senha!"), EdtSenhaNova);
    if (nova != EdtSenhaNova2->text())
        return recusa(QStringLiteral("As Novas Senhas que foram digitadas estão diferentes!"), EdtSenhaNova);
    // atual has just been verified against the stored password, so comparing the two typed texts
    // is enough.
    if (nova == atual)
        return recusa(QStringLiteral("A Nova Senha não pode ser igual à senha atual."), EdtSenhaNova);
    // The minimum length goes first and the level second; both are int, so swapping them would
    // still compile.
    const QString regra = exq::senhas::RecusaPelasRegras(nova, {MinCaracteresExigido, NivelComplexidadeExigido});
    if (!regra.isEmpty())
        return recusa(regra, EdtSenhaNova);
    if (AlteraSenha(nova)) {
        Local->MSG_OK(QStringLiteral("A sua senha foi alterada com sucesso!"), false);
        setModalResult(mrOk);
    } else {
        // AlteraSenha has already shown the cause of the error. The window then closes with
        // mrCancel, which a forced change reports to login as not done.
        Local->MSG_OK(QStringLiteral("Não foi possível alterar a sua senha!"), true);
        setModalResult(mrCancel);
    }
}

// Does not apply the password rules; those checks are in btnOKClick and must come first. Database
// errors and the two thrown here end in the same handler, which shows the text and returns false.
bool TfrmAlteraSenha::AlteraSenha(const QString& NovaSenha)
{
    try {
        exq::db::Query row(DM->ADOConnection1,
                           QStringLiteral("SELECT dtVencimentoSenha FROM segUsuario WHERE idPessoa = :id"),
                           {{":id", idPessoa}});
        if (!row.next())
            throw exq::db::DbError(QStringLiteral("Usuário %1 não encontrado.").arg(idPessoa));
        QDateTime vencimento = row.dateTime("dtVencimentoSenha");
        if (AlteracaoObrigatoria) {
            // A year after the old expiry; never a date already past, which would ask for
            // another change at the next login.
            const QDateTime agora = Local->DataServidor();
            // An expiry 2 months past moves to 10 months ahead and is kept. One 14 months past
            // would still be 2 months behind, so it becomes 12 months from now, as does a missing
            // expiry.
            vencimento = vencimento.isValid() ? vencimento.addMonths(12) : QDateTime();
            if (!vencimento.isValid() || vencimento <= agora)
                vencimento = agora.addMonths(12);
        }
        // The procedure receives an expiry in both cases: a voluntary change writes back the date
        // just read, and a missing date goes as null.
        exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUsegUsuarioAlteracaoSenha"));
        sp.setParam(QStringLiteral("@idPessoa"), idPessoa)
            .setParam(QStringLiteral("@dtVencimentoSenha"), vencimento.isValid() ? QVariant(vencimento) : QVariant())
            .setParam(QStringLiteral("@dsSenha"), exq::senhas::Gera(NovaSenha));
        sp.ExecProc();
        // A return code other than 1 counts as a failure even when the call raised no error.
        if (sp.Retorno() != 1)
            throw exq::db::DbError(QStringLiteral("a senha não foi gravada."));
        return true;
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Houve um erro: ") + QString::fromUtf8(e.what()), true);
        return false;
    }
}

// Receives the events of the three password fields. Returning true for a key that FormKeyDown
// handled keeps the field from processing it too.
bool TfrmAlteraSenha::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return TfrmSimples::eventFilter(watched, event);
}

bool TfrmAlteraSenha::FormKeyDown(QKeyEvent* event)
{
    // The base form gets the key only when TeclasDeEntrada did not use it.
    return exq::TeclasDeEntrada(*this, event, {EdtSenhaAtual, EdtSenhaNova, EdtSenhaNova2}, [this] { btnOKClick(); }) ||
           TfrmSimples::FormKeyDown(event);
}

namespace {

// The forced password change at login opens this window.
bool alteraSenhaObrigatoria(int idPessoa, const QString& login, const QString& nome, QString& SenhaRetorno)
{
    // The fields are set after construction, to replace the session's values, and before exec,
    // because FormShow reads them.
    TfrmAlteraSenha frm(QApplication::activeWindow());
    frm.idPessoa = idPessoa;
    frm.nmLogin = login;
    frm.Nome = nome;
    frm.AlteracaoObrigatoria = true;
    if (frm.exec() != mrOk)
        return false;
    // Written only after mrOk; on any other close the caller's string is left as it was. The text
    // is read from the field, so frm must still exist.
    SenhaRetorno = frm.SenhaNova();
    return true;
}

// The constant is there for its initializer, which gives login the function during static
// initialization, so login can open the window through that pointer.
const bool registeredUfrmAlteraSenha = [] {
    exq::login::DefineDialogoAlteraSenha(&alteraSenhaObrigatoria);
    return true;
}();

} // namespace
