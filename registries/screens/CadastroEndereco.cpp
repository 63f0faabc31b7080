/*
 * Gives the address registries their shared form fields, approval flag, search conditions and save
 * sequence. Inclui and Altera let the base frame act first and then set up the parent fields and
 * the red note according to the resulting state. Grava works the other way round: it asks
 * AntesDeGravar first, and the answer decides whether the base saves, is not called at all, or
 * runs with the key of an existing record in place of the typed one. Derived forms supply the
 * parent key, the query and, where needed, a name check built on VerificaNome.
 */
#include "registries/screens/CadastroEndereco.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "registries/Public.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const bool direitosCadastroEndereco = [] {
    exq::direitos::RegistraOperacao(exq::registries::kDireitoHomologaEndereco, QStringLiteral("Homologar Endereços"));
    return true;
}();

} // namespace

TfrmCadNivelEndereco::TfrmCadNivelEndereco(QWidget* parent) : TfrmCad_SP(parent)
{
    auto* externo = new QVBoxLayout(tbsDados);
    Formulario = new QFormLayout;
    externo->addLayout(Formulario);
    // The stretch takes up the spare height, so the fields stay together at the top of the tab.
    externo->addStretch(1);
}

QLineEdit* TfrmCadNivelEndereco::CampoNome(const QString& objectName, const QString& rotulo, int tamanho)
{
    auto* campo = new QLineEdit(tbsDados);
    campo->setObjectName(objectName);
    campo->setMaxLength(tamanho);
    Formulario->addRow(rotulo, campo);
    return campo;
}

QLineEdit* TfrmCadNivelEndereco::CampoSomenteLeitura(const QString& objectName, const QString& rotulo)
{
    auto* campo = new QLineEdit(tbsDados);
    campo->setObjectName(objectName);
    campo->setReadOnly(true);
    Formulario->addRow(rotulo, campo);
    return campo;
}

QToolButton* TfrmCadNivelEndereco::BotaoDeBusca(QLineEdit* campo, const QString& objectName,
                                                const std::function<void()>& abre)
{
    auto* botao = new QToolButton(tbsDados);
    botao->setObjectName(objectName);
    botao->setText(QStringLiteral("..."));
    Local->BtnEdit(campo, botao);
    connect(botao, &QToolButton::clicked, this, abre);
    // Only one parent button is remembered; a second call would replace the one MostraAviso locks.
    btnPai = botao;
    return botao;
}

void TfrmCadNivelEndereco::CriaAviso(const QString& texto)
{
    lblAviso = new QLabel(texto, tbsDados);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setStyleSheet(QStringLiteral("color: red;"));
    lblAviso->hide();
    Formulario->addRow(lblAviso);
}

// The button is locked only on a form that also has the note. A form that never calls CriaAviso
// keeps its button enabled while editing.
void TfrmCadNivelEndereco::MostraAviso(bool editando)
{
    if (lblAviso)
        lblAviso->setVisible(editando);
    if (btnPai && lblAviso)
        btnPai->setEnabled(!editando);
}

void TfrmCadNivelEndereco::FormShow()
{
    // Read before the base runs, so whatever the base does while showing the form already sees the
    // right.
    Homologa = Local->TemDireito(exq::registries::kDireitoHomologaEndereco);
    TfrmCad_SP::FormShow();
}

// On an insert the user's right decides; on an update the stored flag does. A user without the
// right who renames an approved row still sends true, and a row whose flag is null sends false.
bool TfrmCadNivelEndereco::HomologadoAGravar() const
{
    if (Op == TOperacao::i)
        return Homologa;
    return !exq::db::isNull(flHomologadoDaLinha) && exq::db::asBool(flHomologadoDaLinha);
}

void TfrmCadNivelEndereco::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // When NaoInclui is set, the parent key and the fields on screen are left alone.
    if (NaoInclui)
        return;
    // The key is cleared first because RetornaDados fills the parent fields from it.
    ZeraPai();
    RetornaDados();
    MostraAviso(false);
}

void TfrmCadNivelEndereco::tbtAlteraClick()
{
    TfrmCad_SP::tbtAlteraClick();
    // Op is tested because the base click may return without entering the change state; the note
    // and the lock then stay off.
    if (Op == TOperacao::u)
        MostraAviso(true);
}

void TfrmCadNivelEndereco::tbtCancelaClick()
{
    TfrmCad_SP::tbtCancelaClick();
    MostraAviso(false);
}

TfrmCadNivelEndereco::Decisao TfrmCadNivelEndereco::AntesDeGravar(int&)
{
    return Decisao::Grava;
}

// Para returns before the base is reached, so the typed data stays on screen for correction. In
// the other two cases the base click still runs, and the note and lock are lifted after it.
void TfrmCadNivelEndereco::tbtGravaClick()
{
    int escolhido = 0;
    const Decisao decisao = Op == TOperacao::i || Op == TOperacao::u ? AntesDeGravar(escolhido) : Decisao::Grava;
    if (decisao == Decisao::Para)
        return;
    if (decisao == Decisao::UsaEscolhido) {
        // The typed record is dropped: the list shows the chosen one, as if the user had picked it.
        ChaveID = escolhido;
        // Op and ChaveID must both change before the base click below, otherwise it would still
        // find an insert or update pending with the typed data.
        Op = TOperacao::b;
        PGC->setCurrentWidget(tbsLista);
    }
    TfrmCad_SP::tbtGravaClick();
    MostraAviso(false);
    // When the form was opened as a lookup, taking the existing record also confirms it, without a
    // second click on OK.
    if (decisao == Decisao::UsaEscolhido && Secundaria)
        btnOKClick();
}

// The choice comes back through Local->Coringa, which is shared, so it is read right after the
// form closes. On anything but mrOk `chave` is left unchanged.
bool TfrmCadNivelEndereco::ConsultaRegistro(const QString& classe, int& chave)
{
    TfrmSimples* frm = nullptr;
    const QPoint origem = mapToGlobal(QPoint(0, 0));
    if (Local->CriaFormSP(classe, frm, true, false, origem.x() + 25, origem.y()) != mrOk)
        return false;
    chave = Local->Coringa.toInt();
    return true;
}

void TfrmCadNivelEndereco::FiltraContem(const QString& coluna)
{
    // Both sides are folded, the column by fnFold in the database and the text by fold() here. The
    // dialect's escape clause has to follow the LIKE so that a "%" typed by the user is matched as
    // a plain character.
    QRY->Add(QStringLiteral("AND fnFold(%1) LIKE :busca").arg(coluna) + DM->ADOConnection1.dialect().likeEscape());
    QRY->Bind(QStringLiteral(":busca"), exq::db::likeContains(exq::db::fold(EdtTextoLocaliza->text())));
}

// Matches the whole value, with outer spaces removed on both sides. It binds :busca as
// FiltraContem does, so a query takes one or the other.
void TfrmCadNivelEndereco::FiltraIgual(const QString& coluna)
{
    QRY->Add(QStringLiteral("AND fnFold(TRIM(%1)) = :busca").arg(coluna));
    QRY->Bind(QStringLiteral(":busca"), exq::db::fold(EdtTextoLocaliza->text().trimmed()));
}

void TfrmCadNivelEndereco::FiltraChave(const QString& coluna, bool PreencherCampos)
{
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND %1 = :chave").arg(coluna));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
}

QString TfrmCadNivelEndereco::ColunaHomologadoTexto(const QString& coluna)
{
    // There is no ELSE, so a null flag gives a null text, neither Sim nor Não.
    return QStringLiteral("CASE %1 WHEN 1 THEN 'Sim' WHEN 0 THEN 'Não' END AS dsHomologado").arg(coluna);
}

TfrmCadNivelEndereco::Decisao TfrmCadNivelEndereco::VerificaNome(const RegraDeNome& regra, QLineEdit* edtNome,
                                                                 const QString& nomeGravado, int idPai, int& escolhido)
{
    const QString digitado = edtNome->text();
    // An update that keeps the name, or changes only its letter case, is saved unchecked.
    if (Op == TOperacao::u && digitado.trimmed().compare(nomeGravado, Qt::CaseInsensitive) == 0)
        return Decisao::Grava;
    // The row's own key is passed on an update so that the record is not taken for a duplicate of
    // itself; an insert has none and passes 0.
    const int proprio = Op == TOperacao::u ? ChaveID : 0;
    const exq::registries::ConsultaSemelhante duplicados =
        exq::registries::MontaConsultaDuplicados(regra.nivel, digitado, idPai, proprio);
    // An exact duplicate ends the check here, with the message for the operation and the focus
    // back on the name. Similar names are looked for only after this passes.
    if (DM->ADOConnection1.scalar(duplicados.sql, duplicados.params).toInt() > 0) {
        Local->MSG_OK(Op == TOperacao::i ? regra.aoIncluir : regra.aoAlterar, true);
        edtNome->setFocus();
        return Decisao::Para;
    }
    // The answer is a key or a signal: negative stops the save, 0 saves the typed name, and a
    // positive number such as 42 is the existing record to use, handed back through `escolhido`.
    const int resposta = regra.semelhantes(digitado, idPai, proprio);
    if (resposta < 0)
        return Decisao::Para;
    if (resposta == 0)
        return Decisao::Grava;
    escolhido = resposta;
    return Decisao::UsaEscolhido;
}
