/*
 * Maintains partner companies with their address, bank account and contract PDF, on top of the
 * base screen TfrmCad_SP. Address data runs through a cascade of four combos, and idLogradouro
 * holds the street that is finally saved. Saving goes in a fixed order: tbtGravaClick checks the
 * fields, UploadArquivo sends a newly chosen PDF, the base class writes the row, and
 * AposConfirmarGravacao removes whichever file the outcome left without a row. CNPJOriginal and
 * ArquivoOriginal hold the values as loaded, so that a save can tell what the user changed.
 */
#include "supervision/screens/ufrmCadParceiro.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LookupOpener.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/services/PastaWeb.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "core/widgets/ComboCascade.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Query.h"
#include "supervision/screens/ufrmVisualizaArquivo.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are the positions of the items added to cmbLocalizaPor in the constructor, so the two
// lists must keep the same order.
enum Busca { PorNome, PorCNPJ, PorCidade, PorEstado, PorRegiao };

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class Campo> Campo* nomeado(Campo* campo, const char* nome)
{
    campo->setObjectName(QLatin1String(nome));
    return campo;
}

// Upload, deletion and viewing all take the folder from here; if they differed, a stored contract
// could not be found again.
QString pasta()
{
    return QString::fromLatin1(TfrmCadParceiro::kPastaContratos);
}

} // namespace

TfrmCadParceiro::TfrmCadParceiro(QWidget* parent) : TfrmCad_SP(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Parceiros"));
    setProcedimentos(QStringLiteral("SPIfunEmpresaParceira"), QStringLiteral("SPUfunEmpresaParceira"),
                     QStringLiteral("SPDfunEmpresaParceira"));
    cmbLocalizaPor->addItems({QStringLiteral("Nome da Empresa"), QStringLiteral("CNPJ"), QStringLiteral("Cidade"),
                              QStringLiteral("Estado"), QStringLiteral("Região")});
    connect(cmbLocalizaPor, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cmbLocalizaPorChange(); });

    btnArquivo = nomeado(new QToolButton(this), "btnArquivo");
    btnArquivo->setText(QStringLiteral("Arquivo"));
    btnArquivo->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addWidget(btnArquivo);
    connect(btnArquivo, &QToolButton::clicked, this, [this] { btnArquivoClick(); });

    auto* externo = new QVBoxLayout(tbsDados);
    auto* form = new QFormLayout;
    externo->addLayout(form);
    externo->addStretch(1);
    // A size above 0 is the maximum length. A size of 0 makes the field read-only, as for the CEP,
    // which comes from the street, and the file name, which comes from the file picker.
    auto texto = [&](const char* nome, const QString& rotulo, int tamanho) {
        auto* edit = nomeado(new QLineEdit(tbsDados), nome);
        if (tamanho > 0)
            edit->setMaxLength(tamanho);
        else
            edit->setReadOnly(true);
        form->addRow(rotulo, edit);
        return edit;
    };
    auto combo = [&](const char* nome, const QString& rotulo, const QString& nulo) {
        auto* c = nomeado(new exq::QueryCombo(tbsDados), nome);
        c->setEntradaNula(nulo);
        form->addRow(rotulo, c);
        return c;
    };
    edtEmpresa = texto("edtEmpresa", QStringLiteral("Nome da Empresa*"), 150);
    edtFones = texto("edtFones", QStringLiteral("Telefones*"), 100);
    edtEmail = texto("edtEmail", QStringLiteral("E-mail*"), 100);
    EdtcdCNPJ = nomeado(new exq::MaskedEdit(exq::MaskedEdit::Tipo::Cnpj, tbsDados), "EdtcdCNPJ");
    form->addRow(QStringLiteral("CNPJ*"), EdtcdCNPJ);
    cmbEstado = combo("cmbEstado", QStringLiteral("Estado*"), QStringLiteral("-UF"));
    cmbCidade = combo("cmbCidade", QStringLiteral("Cidade*"), QStringLiteral("-- Selecione uma Cidade -"));
    cmbBairro = combo("cmbBairro", QStringLiteral("Bairro*"), QStringLiteral("-- Selecione um Bairro -"));
    // Built without the combo helper because it shares its row with the "..." button, while the
    // helper adds a form row for the combo alone.
    cmbLogradouro = nomeado(new exq::QueryCombo(tbsDados), "cmbLogradouro");
    cmbLogradouro->setEntradaNula(QStringLiteral("-- Selecione um Logradouro -"));
    btnLogradouro = nomeado(new QToolButton(tbsDados), "btnLogradouro");
    btnLogradouro->setText(QStringLiteral("..."));
    btnLogradouro->setToolTip(QStringLiteral("Localizar Logradouro"));
    auto* rua = new QHBoxLayout;
    rua->addWidget(cmbLogradouro, 1);
    rua->addWidget(btnLogradouro);
    form->addRow(QStringLiteral("Logradouro*"), rua);
    edtCdCEP = texto("edtCdCEP", QStringLiteral("CEP"), 0);
    EdtNnEndereco = texto("EdtNnEndereco", QStringLiteral("Número*"), 10);
    EdtDsComplemento = texto("EdtDsComplemento", QStringLiteral("Complemento"), 255);
    cmbBanco = nomeado(new QComboBox(tbsDados), "cmbBanco");
    form->addRow(QStringLiteral("Banco*"), cmbBanco);
    edtAgencia = texto("edtAgencia", QStringLiteral("Agência*"), 50);
    edtOP = texto("edtOP", QStringLiteral("OP.*"), 5);
    edtConta = texto("edtConta", QStringLiteral("Conta*"), 50);
    edtDigito = texto("edtDigito", QStringLiteral("Dígito*"), 5);
    edtArquivo = texto("edtArquivo", QStringLiteral("Arquivo*"), 0);
    QAction* escolher =
        edtArquivo->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QLineEdit::TrailingPosition);
    escolher->setObjectName(QStringLiteral("edtArquivoRightButton"));
    escolher->setToolTip(QStringLiteral("Escolher o arquivo"));
    connect(escolher, &QAction::triggered, this, [this] { edtArquivoRightButtonClick(); });

    // The levels are added from state to street, and :pai in each query stands for the key chosen
    // one level up. RetornaLogradouro passes its keys to posiciona in this same order, so a change
    // here must be made there too.
    Endereco = new exq::ComboCascade(this);
    Endereco->adiciona(cmbEstado, QStringLiteral("SELECT idEstado, sgEstado FROM tbgEstado ORDER BY sgEstado"),
                       QStringLiteral("idEstado"), QStringLiteral("sgEstado"));
    Endereco->adiciona(
        cmbCidade, QStringLiteral("SELECT idCidade, nmCidade FROM tbgCidade WHERE idEstado = :pai ORDER BY nmCidade"),
        QStringLiteral("idCidade"), QStringLiteral("nmCidade"));
    Endereco->adiciona(
        cmbBairro, QStringLiteral("SELECT idBairro, nmBairro FROM tbgBairro WHERE idCidade = :pai ORDER BY nmBairro"),
        QStringLiteral("idBairro"), QStringLiteral("nmBairro"));
    Endereco->adiciona(
        cmbLogradouro,
        QStringLiteral(
            "SELECT idLogradouro, nmLogradouro FROM tbgLogradouro WHERE idBairro = :pai ORDER BY nmLogradouro"),
        QStringLiteral("idLogradouro"), QStringLiteral("nmLogradouro"));
    // Both signals lead to the same handler, so idLogradouro and the CEP are brought up to date
    // after a refill of the combo as well as after a new choice.
    connect(cmbLogradouro, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cmbLogradouroClick(); });
    connect(cmbLogradouro, &exq::QueryCombo::Preenchida, this, [this] { cmbLogradouroClick(); });
    connect(cmbBanco, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cmbBancoClick(); });
    connect(btnLogradouro, &QToolButton::clicked, this, [this] { btnLogradouroClick(); });
}

// The lists are filled after the base class has run its own show step. The last call sets the
// account fields to match the bank combo even if filling it emitted no index change.
void TfrmCadParceiro::FormShow()
{
    TfrmCad_SP::FormShow();
    MontaEstado();
    MontaBanco();
    cmbBancoClick();
}

void TfrmCadParceiro::MontaEstado()
{
    Endereco->inicia();
}

void TfrmCadParceiro::MontaBanco()
{
    exq::lists::MontaCbb(QStringLiteral("- SEM INFORMAÇÃO"), QStringLiteral("idBanco"), QStringLiteral("nmBanco"),
                         cmbBanco, QStringLiteral("SELECT idBanco, nmBanco FROM funBanco ORDER BY nmBanco"));
}

// Entry 0 of the combo means no bank, and the four account fields are open only when a real bank
// is selected. Their text is kept while they are disabled.
void TfrmCadParceiro::cmbBancoClick()
{
    const bool banco = cmbBanco->currentIndex() > 0;
    for (QLineEdit* edit : {edtAgencia, edtOP, edtConta, edtDigito})
        edit->setEnabled(banco);
}

// Takes the street from the combo into idLogradouro, with 0 for no street, and shows its CEP. The
// CEP is read from the database only for a real key; otherwise the field is emptied.
void TfrmCadParceiro::cmbLogradouroClick()
{
    const QVariant chave = cmbLogradouro->Chave();
    idLogradouro = exq::db::isNull(chave) ? 0 : chave.toInt();
    edtCdCEP->setText(idLogradouro > 0 ? DM->ADOConnection1
                                             .scalar(QStringLiteral("SELECT cdCEP FROM tbgLogradouro "
                                                                    "WHERE idLogradouro = :id"),
                                                     {{QStringLiteral(":id"), idLogradouro}})
                                             .toString()
                                             .trimmed()
                                       : QString());
}

// Goes the opposite way to the cascade: from the street in idLogradouro it looks up the
// neighbourhood, city and state and selects all four levels.
void TfrmCadParceiro::RetornaLogradouro()
{
    exq::db::Query q(
        DM->ADOConnection1,
        QStringLiteral("SELECT idEstado, idCidade, idBairro, cdCEP FROM vwEndereco WHERE idLogradouro = :id"),
        {{QStringLiteral(":id"), idLogradouro}});
    // Moving the combos can trigger cmbLogradouroClick, which overwrites idLogradouro, so the
    // wanted key is copied first.
    const int escolhido = idLogradouro;
    if (q.next())
        Endereco->posiciona({q.value(QStringLiteral("idEstado")), q.value(QStringLiteral("idCidade")),
                             q.value(QStringLiteral("idBairro")), escolhido});
    else
        Endereco->posiciona({QVariant()});
    cmbLogradouroClick();
}

void TfrmCadParceiro::btnLogradouroClick()
{
    const std::optional<int> chave = exq::frames::AbreConsulta(QStringLiteral("TfrmCadLogradouro"), {},
                                                               {.posicao = exq::frames::PosicaoDaConsulta(this)});
    // Closing the lookup without a choice leaves the address as it was.
    if (!chave)
        return;
    idLogradouro = *chave;
    RetornaLogradouro();
    EdtNnEndereco->setFocus();
}

QString TfrmCadParceiro::CNPJ() const
{
    return EdtcdCNPJ->Valor().toString();
}

// The old text is cleared first because it was typed for another kind of search and may not fit
// the new mask. An empty mask gives back free typing for the searches other than CNPJ.
void TfrmCadParceiro::cmbLocalizaPorChange()
{
    EdtTextoLocaliza->clear();
    EdtTextoLocaliza->setInputMask(
        cmbLocalizaPor->currentIndex() == PorCNPJ ? exq::EditMask(exq::EditMask::Cnpj).mascaraQt() : QString());
}

void TfrmCadParceiro::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT C.idParceira, C.idLogradouro, C.nmEmpresaParceira, C.cdTelefones, C.cdEmail, "
                            "C.cdCNPJ, C.dsComplemento, C.nnEndereco, C.idBanco, C.cdAgencia, C.cdOP, C.cdConta, "
                            "C.nmArquivo, C.cdDigito, E.nmCidadeUF AS Cidade"));
    // A partner made from an order's company applicant may have no street: it is listed all the same.
    QRY->Add(QStringLiteral("FROM funEmpresaParceira C LEFT JOIN vwEndereco E ON E.idLogradouro = C.idLogradouro "
                            "WHERE 1 = 1"));
    // The key takes precedence over the search: when PreencherCampos is set, or a row is being
    // inserted or edited, the search text is ignored and only the row in ChaveID is read.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND C.idParceira = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    } else if (Op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text().trimmed();
        // Adds a "starts with" condition on the column's folded form. The alias must be the one
        // used in the FROM clause, C for the partner and E for the address view.
        const auto comeca = [&](const QString& tabela, const QString& coluna, const QString& alias) {
            QRY->AddCondition(exq::db::FoldedSearch::startsWith(DM->ADOConnection1,
                                                                exq::db::FoldedSearch::folded(tabela, coluna, alias),
                                                                QStringLiteral(":busca"), texto));
        };
        switch (cmbLocalizaPor->currentIndex()) {
        // The mask puts punctuation in the text, while the comparison is on the bare code, so only
        // letters and digits are kept, in upper case: "12.abc.345/01de-35" becomes
        // "12ABC34501DE35". Unlike the other searches this one is an exact match, so a partly
        // typed CNPJ finds only a row stored with just that text.
        case PorCNPJ: {
            QString cnpj;
            for (const QChar c : texto)
                if (c.isLetterOrNumber())
                    cnpj += c.toUpper();
            QRY->Add(QStringLiteral("AND C.cdCNPJ = :cnpj"));
            QRY->Bind(QStringLiteral(":cnpj"), cnpj);
            break;
        }
        case PorCidade:
            comeca(QStringLiteral("vwEndereco"), QStringLiteral("nmCidade"), QStringLiteral("E"));
            break;
        case PorEstado:
            comeca(QStringLiteral("vwEndereco"), QStringLiteral("nmEstado"), QStringLiteral("E"));
            break;
        case PorRegiao:
            comeca(QStringLiteral("vwEndereco"), QStringLiteral("nmRegiao"), QStringLiteral("E"));
            break;
        // Covers the search by name and also a combo with no selection.
        default:
            comeca(QStringLiteral("funEmpresaParceira"), QStringLiteral("nmEmpresaParceira"), QStringLiteral("C"));
        }
    }
    QRY->Add(QStringLiteral("ORDER BY C.nmEmpresaParceira, C.idParceira"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 30);
}

void TfrmCadParceiro::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmEmpresaParceira"), QStringLiteral("Parceira"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("cdTelefones"), QStringLiteral("Telefone"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Cidade"), QStringLiteral("Cidade"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nnEndereco"), QStringLiteral("Número"), 50, dbg, TSemFormato);
}

// Shared by insert and update. Street and bank are sent as null when their key is 0 or less,
// because 0 stands for "none" on this screen and is not a key of either table.
void TfrmCadParceiro::Parametros(exq::db::StoredProc& sp)
{
    const int banco = exq::lists::CbbChave(cmbBanco);
    sp.setParam(QStringLiteral("@idLogradouro"), idLogradouro > 0 ? QVariant(idLogradouro) : QVariant())
        .setParam(QStringLiteral("@nmEmpresaParceira"), edtEmpresa->text())
        .setParam(QStringLiteral("@cdTelefones"), edtFones->text())
        .setParam(QStringLiteral("@cdEmail"), edtEmail->text())
        .setParam(QStringLiteral("@nnEndereco"), EdtNnEndereco->text())
        .setParam(QStringLiteral("@dsComplemento"), EdtDsComplemento->text())
        .setParam(QStringLiteral("@idBanco"), banco > 0 ? QVariant(banco) : QVariant())
        .setParam(QStringLiteral("@cdAgencia"), edtAgencia->text())
        .setParam(QStringLiteral("@cdOP"), edtOP->text())
        .setParam(QStringLiteral("@cdConta"), edtConta->text())
        .setParam(QStringLiteral("@cdDigito"), edtDigito->text())
        .setParam(QStringLiteral("@nmArquivo"), edtArquivo->text().trimmed())
        .setParam(QStringLiteral("@cdCNPJ"), EdtcdCNPJ->Valor());
}

void TfrmCadParceiro::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadParceiro::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idParceira"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadParceiro::SetDelete()
{
    SPD->setParam(QStringLiteral("@idParceira"), ChaveID);
}

void TfrmCadParceiro::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("idParceira")).toInt();
}

// Copies the current row into the form and records what later saves compare against. An empty
// result leaves the form untouched.
void TfrmCadParceiro::SetFields()
{
    if (QRY->IsEmpty())
        return;
    const auto campo = [this](const char* nome) { return QRY->FieldByName(QLatin1String(nome)).toString().trimmed(); };
    ChaveID = QRY->FieldByName(QStringLiteral("idParceira")).toInt();
    idLogradouro = QRY->FieldByName(QStringLiteral("idLogradouro")).toInt();
    edtEmpresa->setText(campo("nmEmpresaParceira"));
    EdtNnEndereco->setText(campo("nnEndereco"));
    EdtDsComplemento->setText(campo("dsComplemento"));
    edtFones->setText(campo("cdTelefones"));
    edtEmail->setText(campo("cdEmail"));
    EdtcdCNPJ->setValor(campo("cdCNPJ"));
    // Read back through the edit and not from the query, so that it has the same form as the value
    // tbtGravaClick compares it with.
    CNPJOriginal = CNPJ();
    cmbBanco->setCurrentIndex(
        exq::lists::RetornaIndexComboBox(cmbBanco, QRY->FieldByName(QStringLiteral("idBanco")).toInt()));
    edtAgencia->setText(campo("cdAgencia"));
    edtOP->setText(campo("cdOP"));
    edtConta->setText(campo("cdConta"));
    edtDigito->setText(campo("cdDigito"));
    edtArquivo->setText(campo("nmArquivo"));
    ArquivoOriginal = edtArquivo->text();
    // A file picked for another row must not be sent with this one.
    ArquivoLocal.clear();
    // Called directly because setting the combo to the index it already has emits no signal.
    cmbBancoClick();
    // Needs the idLogradouro read above; it sets the four combos and the CEP, which this method
    // does not fill itself.
    RetornaLogradouro();
}

void TfrmCadParceiro::Foco()
{
    edtEmpresa->setFocus();
    edtEmpresa->selectAll();
}

void TfrmCadParceiro::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // The base class may refuse the insertion, and the fields must then keep the row on show.
    if (NaoInclui)
        return;
    for (QLineEdit* edit : {edtEmpresa, edtFones, edtEmail, edtCdCEP, EdtNnEndereco, EdtDsComplemento, edtAgencia,
                            edtOP, edtConta, edtDigito, edtArquivo})
        edit->clear();
    EdtcdCNPJ->setValor(QVariant());
    // The remembered originals are cleared with the fields; otherwise the new partner would be
    // compared with the one shown before.
    CNPJOriginal.clear();
    ArquivoOriginal.clear();
    ArquivoLocal.clear();
    idLogradouro = 0;
    Endereco->posiciona({QVariant()});
    cmbBanco->setCurrentIndex(0);
    cmbBancoClick();
}

// Only chooses the file: the field gets the name it will have in storage, built from the server's
// date and the cleaned file name, and ArquivoLocal keeps the local path. Nothing is sent until the
// save. If building the name throws, both keep their former values.
void TfrmCadParceiro::edtArquivoRightButtonClick()
{
    const QString arquivo =
        exq::DialogService::current().pickOpenFile(QStringLiteral("Abrir"), QString(), QStringLiteral("PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    try {
        const QString nome = exq::text::TrocaCaracterEspecial(QFileInfo(arquivo).fileName(), true);
        edtArquivo->setText(exq::pastaweb::NomeArmazenado(Local->DataServidor(), nome));
        ArquivoLocal = arquivo;
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
    }
}

// Shows the message and moves to the field at fault. A disabled field cannot take the focus, so it
// is left alone.
bool TfrmCadParceiro::Recusa(const QString& mensagem, QWidget* campo)
{
    Local->MSG_OK(mensagem, true);
    if (campo->isEnabled())
        campo->setFocus();
    return false;
}

// Checks run from the top of the form down and stop at the first problem, so the user sees one
// message at a time. Outside an insert or edit the checks and the upload are skipped and the base
// class takes over at once.
void TfrmCadParceiro::tbtGravaClick()
{
    const auto vazio = [](const QLineEdit* edit) { return edit->text().trimmed().isEmpty(); };
    const bool editando = Op == TOperacao::i || Op == TOperacao::u;
    if (editando) {
        if (vazio(edtEmpresa))
            return void(Recusa(QStringLiteral("Informe o Nome da Empresa Parceira!"), edtEmpresa));
        if (vazio(edtFones))
            return void(Recusa(QStringLiteral("Informe pelo menos um Telefone!"), edtFones));
        if (vazio(edtEmail))
            return void(Recusa(QStringLiteral("Informe o e-mail!"), edtEmail));
        const QString cnpj = CNPJ();
        if (cnpj.isEmpty())
            return void(Recusa(QStringLiteral("Informe o CNPJ!"), EdtcdCNPJ));
        if (!Local->ValidaCNPJ(cnpj))
            return void(Recusa(QStringLiteral("O CNPJ digitado é inválido!"), EdtcdCNPJ));
        // An edit that keeps its CNPJ skips the search for duplicates. When the search runs, the
        // row's own key is left out of the count; an insert has no key yet and uses 0.
        if ((Op == TOperacao::i || cnpj != CNPJOriginal) &&
            DM->ADOConnection1
                    .scalar(
                        QStringLiteral("SELECT COUNT(*) FROM funEmpresaParceira WHERE cdCNPJ = :cnpj AND "
                                       "idParceira <> :id"),
                        {{QStringLiteral(":cnpj"), cnpj}, {QStringLiteral(":id"), Op == TOperacao::u ? ChaveID : 0}})
                    .toInt() > 0)
            return void(Recusa(QStringLiteral("Já existe uma empresa parceira com o CNPJ cadastrado. Não é permitido "
                                              "cadastrar em duplicidade!"),
                               EdtcdCNPJ));
        if (cmbEstado->currentIndex() <= 0)
            return void(Recusa(QStringLiteral("Informe o Estado!"), cmbEstado));
        if (cmbCidade->currentIndex() <= 0)
            return void(Recusa(QStringLiteral("Informe a Cidade!"), cmbCidade));
        if (cmbBairro->currentIndex() <= 0)
            return void(Recusa(QStringLiteral("Informe o Bairro!"), cmbBairro));
        // The combo must show a street and idLogradouro must hold its key, since it is the key
        // that Parametros saves.
        if (cmbLogradouro->currentIndex() <= 0 || idLogradouro <= 0)
            return void(Recusa(QStringLiteral("Informe o Logradouro!"), cmbLogradouro));
        if (vazio(EdtNnEndereco))
            return void(Recusa(QStringLiteral("Informe o Nº do endereço!"), EdtNnEndereco));
        if (cmbBanco->currentIndex() <= 0)
            return void(Recusa(QStringLiteral("Informe o Banco da conta bancária!"), cmbBanco));
        if (vazio(edtAgencia))
            return void(Recusa(QStringLiteral("Informe a Agência!"), edtAgencia));
        if (vazio(edtOP))
            return void(Recusa(QStringLiteral("Informe a Operacao da conta bancária!"), edtOP));
        if (vazio(edtConta))
            return void(Recusa(QStringLiteral("Informe o Número da conta bancária!"), edtConta));
        if (vazio(edtDigito))
            return void(Recusa(QStringLiteral("Informe o Dígito da Conta!"), edtDigito));
        if (vazio(edtArquivo))
            return void(Recusa(QStringLiteral("Informe o Arquivo!"), edtArquivo));
        // The file goes up before the row is written, so that a saved row does not name a file
        // that failed to upload. If the upload fails, the flag is taken back and the base class's
        // save is not called.
        UploadCompleto = true;
        if (!UploadArquivo()) {
            UploadCompleto = false;
            return;
        }
    }
    TfrmCad_SP::tbtGravaClick();
}

// Sends the chosen PDF if there is a new one and notes what AposConfirmarGravacao will have to
// remove. Returns false only after showing an error.
bool TfrmCadParceiro::UploadArquivo()
{
    // Cleared on every run, so that names left from an earlier attempt cannot cause a deletion
    // after this save.
    enviado_.clear();
    substituido_.clear();
    const QString nome = edtArquivo->text().trimmed();
    // On an edit, an unchanged name means the stored file stays, and no local file is needed.
    const bool novo = Op == TOperacao::i || nome != ArquivoOriginal.trimmed();
    if (!novo)
        return true;
    // The save may come long after the choice, so the local file is checked again, as it may have
    // been moved or deleted meanwhile.
    if (ArquivoLocal.isEmpty() || !QFileInfo(ArquivoLocal).isFile()) {
        Local->MSG_OK(QStringLiteral("ERRO: o arquivo escolhido não foi encontrado. Escolha-o novamente."), true);
        return false;
    }
    const exq::pastaweb::Resultado envio = exq::pastaweb::EnviaArquivo(*Local, ArquivoLocal, nome, pasta());
    if (!envio.ok()) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + envio.erro, true);
        return false;
    }
    // Noted only after a successful upload. Replacing a.pdf by b.pdf gives enviado_ = b.pdf and
    // substituido_ = a.pdf: a saved row leads to the removal of a.pdf, a failed one to the removal
    // of b.pdf. An insert replaces nothing, so substituido_ stays empty.
    enviado_ = nome;
    if (Op == TOperacao::u)
        substituido_ = ArquivoOriginal.trimmed();
    return true;
}

void TfrmCadParceiro::AposConfirmarGravacao(bool gravou)
{
    TfrmCad_SP::AposConfirmarGravacao(gravou);
    // Once the row names the new file the old one may go; a row that was not saved still names
    // the old one, and the new file goes instead.
    const QString remover = gravou ? substituido_ : enviado_;
    // Both names are forgotten before the deletion, so a second call cannot delete anything again.
    enviado_.clear();
    substituido_.clear();
    // After a failed save the local path is kept, so pressing save again can upload the same file
    // once more.
    if (gravou)
        ArquivoLocal.clear();
    // Nothing to remove: no file was sent, or the saved row had none before.
    if (remover.isEmpty())
        return;
    // A failed deletion is only reported; the result of the save does not change.
    const exq::pastaweb::Resultado exclusao = exq::pastaweb::ExcluiArquivo(*Local, remover, pasta());
    if (!exclusao.ok())
        Local->MSG_OK(QStringLiteral("ERRO: ") + exclusao.erro, true);
}

// Opens the contract named by the current row of the query, not by the edit field, so a file
// chosen but not yet saved is not shown.
void TfrmCadParceiro::btnArquivoClick()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    const QString nome = QRY->FieldByName(QStringLiteral("nmArquivo")).toString().trimmed();
    if (nome.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Empresa Selecionada Não Possui Arquivo Anexado!"), false);
        return;
    }
    TfrmVisualizaArquivo visualizador(this);
    visualizador.pnlOpcoes->hide();
    // Folder and name are set before btnPadraoClick, which is called in code because the panel
    // with the options is hidden. exec then keeps the viewer open until the user closes it, so it
    // can live on the stack.
    visualizador.URLArquivo = pasta() + u'/';
    visualizador.NomeArquivo = nome;
    visualizador.btnPadraoClick();
    visualizador.exec();
}

EXQ_REGISTER_SCREEN(TfrmCadParceiro)
