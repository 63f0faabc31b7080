#include "registries/screens/ufrmCadPessoaJuridica.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/GridFormats.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "registries/screens/BuscaDePessoa.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const bool direitosUfrmCadPessoaJuridica = [] {
    exq::direitos::RegistraOperacao(102023000, QStringLiteral("Cadastro de Pessoa Jurídica"));
    exq::direitos::RegistraOperacao(102023001, QStringLiteral("Cadastro de Pessoa Jurídica - Incluir"));
    exq::direitos::RegistraOperacao(102023002, QStringLiteral("Cadastro de Pessoa Jurídica - Alterar"));
    exq::direitos::RegistraOperacao(102023005, QStringLiteral("Cadastro de Pessoa Jurídica - Excluir"));
    return true;
}();

enum Localizar { PorNomeFantasia, PorRazaoSocial, PorCNPJ };

// What the password field shows for a stored password: never the digest itself.
const QString kSenhaGuardada = QStringLiteral("********");

} // namespace

TfrmCadPessoaJuridica::TfrmCadPessoaJuridica(QWidget* parent) : TfrmCadPessoa(parent)
{
    setObjectName(QStringLiteral("frmCadPessoaJuridica"));
    setWindowTitle(QStringLiteral("Cadastro de Pessoa Jurídica"));
    exq::direitos::SetTag(this, 102023000);
    exq::direitos::SetTag(tbtInclui, 102023001);
    exq::direitos::SetTag(tbtAltera, 102023002);
    exq::direitos::SetTag(tbtExclui, 102023005);
    setProcedimentos(QStringLiteral("dbo.SPNItbgPessoaJuridica"), QStringLiteral("dbo.SPNUtbgPessoaJuridica"),
                     QStringLiteral("dbo.SPNDtbgPessoaJuridica"));
    cmbLocalizaPor->addItems({QStringLiteral("Nome Fantasia"), QStringLiteral("Razão Social"), QStringLiteral("CNPJ")});

    auto* externo = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    externo->addLayout(formulario);
    auto texto = [this](QFormLayout* onde, const QString& nome, const QString& rotulo, int tamanho) {
        auto* edit = new QLineEdit(tbsDados);
        edit->setObjectName(nome);
        edit->setMaxLength(tamanho);
        onde->addRow(rotulo, edit);
        return edit;
    };
    EdtNmPessoa = texto(formulario, QStringLiteral("EdtNmPessoa"), QStringLiteral("Nome Fantasia"), 50);
    EdtCdCNPJ = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Cnpj, tbsDados);
    EdtCdCNPJ->setObjectName(QStringLiteral("EdtCdCNPJ"));
    formulario->addRow(QStringLiteral("CNPJ"), EdtCdCNPJ);
    EdtNmRazaoSocial = texto(formulario, QStringLiteral("EdtNmRazaoSocial"), QStringLiteral("Razão Social"), 70);
    EdtCdTelefones = texto(formulario, QStringLiteral("EdtCdTelefones"), QStringLiteral("Telefones"), 200);
    EdtDsEmail = texto(formulario, QStringLiteral("EdtDsEmail"), QStringLiteral("E-mail"), 70);

    gbAreaCliente = new QGroupBox(QStringLiteral("Área Cliente"), tbsDados);
    gbAreaCliente->setObjectName(QStringLiteral("gbAreaCliente"));
    auto* area = new QFormLayout(gbAreaCliente);
    EdtDsEmailResponsavel =
        texto(area, QStringLiteral("EdtDsEmailResponsavel"), QStringLiteral("E-mail Responsável"), 70);
    EdtDsSenha = texto(area, QStringLiteral("EdtDsSenha"), QStringLiteral("Senha"), 100);
    EdtDsSenha->setEchoMode(QLineEdit::Password);
    externo->addWidget(gbAreaCliente);
    externo->addStretch(1);

    connect(EdtCdCNPJ, &QLineEdit::editingFinished, this, [this] { EdtCdCNPJExit(); });
    // Only the user's typing changes the password; the filler set in code does not.
    connect(EdtDsSenha, &QLineEdit::textEdited, this, [this] { senhaEditada_ = true; });
}

void TfrmCadPessoaJuridica::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // The password is read only for the company on the data tab (SetFields).
    // J walks the companies in trade-name order on its index, which holds the folded company name
    // the search compares: only J's key, trade name and folded company name are read there, so
    // the walk reads the index alone. The companies' other columns come from their row (D), read
    // only for the rows listed. A company's trade name (nmFantasia, its person's nmPessoa) is
    // set while its person is of kind 0, a legal person.
    QRY->Add(QStringLiteral("SELECT P.idPessoa, P.nmPessoa, P.cdTelefones, P.dsEmail, D.cdCNPJ, D.nmRazaoSocial, "
                            "D.dsEmailResponsavel, J.nmFantasia"));
    QRY->Add(QStringLiteral("FROM TbgPessoaJuridica J JOIN TbgPessoaJuridica D ON D.idPessoa = J.idPessoa "
                            "JOIN TbgPessoa P ON P.idPessoa = J.idPessoa"));
    QRY->Add(QStringLiteral("WHERE J.nmFantasia IS NOT NULL"));
    exq::registries::FiltraChave(*QRY, QStringLiteral("P.idPessoa"), ChaveID,
                                 Op == TOperacao::i || Op == TOperacao::u || PreencherCampos);
    if (Op == TOperacao::l) {
        const QString digitado = EdtTextoLocaliza->text();
        switch (cmbLocalizaPor->currentIndex()) {
        case PorNomeFantasia:
            exq::registries::FiltraNomeDaPessoa(*QRY, QStringLiteral("P"), digitado, true);
            break;
        case PorRazaoSocial:
            exq::registries::FiltraRazaoSocial(*QRY, QStringLiteral("J"), digitado);
            if (!PreencherCampos && !LocalizaID)
                ContaPelaRazaoSocial(digitado);
            break;
        case PorCNPJ:
            exq::registries::FiltraCNPJ(*QRY, QStringLiteral("J.cdCNPJ"), digitado);
            break;
        default:
            break;
        }
    }
    FiltraLocalizaID(QStringLiteral("P.idPessoa"));
    // Without an order the first rows would differ by engine. A search shows its first page
    // before reading the rest: the key makes the order total, so no row is read twice or skipped.
    if (Op == TOperacao::l)
        QRY->OrdenaEmEtapas(QStringLiteral("J.nmFantasia"), QStringLiteral("J.idPessoa"));
    else
        QRY->Add(QStringLiteral("ORDER BY J.nmFantasia, J.idPessoa"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 25);
}

void TfrmCadPessoaJuridica::ContaPelaRazaoSocial(const QString& digitado)
{
    // The list holds one row per company with a trade name whose company name holds the text (its
    // joins are one to one): counted through the company name's search index alone, never in the
    // trade-name order that fills a page.
    const exq::db::SqlCondition noIndice =
        exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QStringLiteral("tbgPessoaJuridica"),
                                                             .column = QStringLiteral("nmRazaoSocial"),
                                                             .text = digitado,
                                                             .alias = QStringLiteral("J"),
                                                             .parameter = QStringLiteral(":contaNome"),
                                                             .everyCandidate = true});
    QRY->ContarCom(QStringLiteral("SELECT COUNT(*) FROM TbgPessoaJuridica J WHERE J.nmFantasia IS NOT NULL AND ") +
                       noIndice.sql,
                   noIndice.params);
}

void TfrmCadPessoaJuridica::ColunasDaGrade()
{
    Local->AdicionaColuna(QStringLiteral("nmPessoa"), QStringLiteral("Nome Fantasia"), 220, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmRazaoSocial"), QStringLiteral("Razão Social"), 220, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("cdCNPJ"), QStringLiteral("CNPJ"), 110, dbg, exq::lists::kColunaCnpj);
    Local->AdicionaColuna(QStringLiteral("cdTelefones"), QStringLiteral("Telefones"), 150, dbg, TSemFormato);
}

QVariant TfrmCadPessoaJuridica::SenhaAGravar() const
{
    if (!senhaEditada_)
        return dsSenhaAtual.isEmpty() ? QVariant() : QVariant(dsSenhaAtual);
    if (EdtDsSenha->text().isEmpty())
        return {};
    return Local->GeraMD5(EdtDsSenha->text());
}

void TfrmCadPessoaJuridica::Parametros(exq::db::StoredProc& sp)
{
    sp.setParam(QStringLiteral("@nmPessoa"), EdtNmPessoa->text());
    sp.setParam(QStringLiteral("@flPessoaFisica"), false);
    sp.setParam(QStringLiteral("@cdTelefones"), Local->RetornaNulo(EdtCdTelefones->text()));
    sp.setParam(QStringLiteral("@dsEmail"), Local->RetornaNulo(EdtDsEmail->text()));
    sp.setParam(QStringLiteral("@nmRazaoSocial"), EdtNmRazaoSocial->text());
    sp.setParam(QStringLiteral("@cdCNPJ"), EdtCdCNPJ->Valor());
    sp.setParam(QStringLiteral("@dsSenha"), SenhaAGravar());
    sp.setParam(QStringLiteral("@dsEmailResponsavel"), Local->RetornaNulo(EdtDsEmailResponsavel->text()));
}

QString TfrmCadPessoaJuridica::UsuarioConectado() const
{
    // The company registry records the user's name, not the login.
    return Local->Nome;
}

void TfrmCadPessoaJuridica::SetFields()
{
    if (QRY->IsEmpty())
        return;
    auto texto = [this](const char* nome) { return QRY->FieldByName(QString::fromLatin1(nome)).toString().trimmed(); };
    ChaveID = QRY->FieldByName(QStringLiteral("idPessoa")).toInt();
    idPessoa = ChaveID;
    EdtNmPessoa->setText(texto("nmPessoa"));
    EdtCdTelefones->setText(texto("cdTelefones"));
    EdtDsEmail->setText(texto("dsEmail"));
    EdtNmRazaoSocial->setText(texto("nmRazaoSocial"));
    EdtCdCNPJ->setTexto(texto("cdCNPJ"));
    EdtDsEmailResponsavel->setText(texto("dsEmailResponsavel"));
    dsSenhaAtual = Local
                       ->Volte(QStringLiteral("SELECT dsSenha FROM TbgPessoaJuridica WHERE idPessoa = :id"),
                               QStringLiteral("dsSenha"), {{QStringLiteral(":id"), idPessoa}})
                       .toString();
    MostraSenhaGuardada();
}

void TfrmCadPessoaJuridica::MostraSenhaGuardada()
{
    EdtDsSenha->setText(dsSenhaAtual.isEmpty() ? QString() : kSenhaGuardada);
    senhaEditada_ = false;
}

void TfrmCadPessoaJuridica::Foco()
{
    EdtNmPessoa->setFocus();
    EdtNmPessoa->selectAll();
}

void TfrmCadPessoaJuridica::tbtIncluiClick()
{
    TfrmCadPessoa::tbtIncluiClick();
    if (NaoInclui)
        return;
    // A new company starts without the password of the one shown before.
    idPessoa = 0;
    dsSenhaAtual.clear();
    MostraSenhaGuardada();
}

void TfrmCadPessoaJuridica::tbtGravaClick()
{
    if (Op == TOperacao::i || Op == TOperacao::u) {
        if (EdtNmPessoa->text().trimmed().isEmpty()) {
            Local->MSG_OK(QStringLiteral("Informe o Nome Fantasia"), true);
            EdtNmPessoa->setFocus();
            return;
        }
        if (EdtNmRazaoSocial->text().trimmed().isEmpty()) {
            Local->MSG_OK(QStringLiteral("Informe a Razão Social"), true);
            EdtNmRazaoSocial->setFocus();
            return;
        }
    }
    TfrmCadPessoa::tbtGravaClick();
}

void TfrmCadPessoaJuridica::EdtCdCNPJExit()
{
    if (!Digitando() || EdtCdCNPJ->Vazio())
        return;
    if (!EdtCdCNPJ->Valido()) {
        Local->MSG_OK(QStringLiteral("ATENÇÃO! O número do CNPJ é inválido!"), false);
        return;
    }
    if (DocumentoDeOutraPessoa(QStringLiteral("tbgPessoaJuridica"), QStringLiteral("cdCNPJ"), EdtCdCNPJ->Valor()))
        Local->MSG_OK(QStringLiteral("ATENÇÃO: \nEste CNPJ já existe no Sistema!\nEvite Duplicidade de Cadastro!"),
                      false);
}

EXQ_REGISTER_SCREEN(TfrmCadPessoaJuridica)
