/*
 * Keeps the registry of natural persons on top of TfrmCadPessoa: the form, the search, the checks
 * before a save and the parameters of the save. The foreign keys are held in int members such as
 * idProfissao, where 0 means none. SetFields, a new record or a lookup sets these members, then
 * MontaListas refills the combos and selects from them, so it must run after they are set.
 * Parametros reads the keys back from the combos, not from the members. The retirement type hangs
 * on the profession: AplicaRegraAposentadoria enables or clears it whenever the profession
 * changes.
 */
#include "registries/screens/ufrmCadPessoaFisica.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LookupOpener.h"
#include "core/services/GridFormats.h"
#include "core/services/LeiturasDaSessao.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/ComboCascade.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "registries/Public.h"
#include "registries/screens/BuscaDePessoa.h"
#include "registries/screens/ufrmUltimoDesejo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs while the program's statics are initialised, so the rights are registered without a screen
// being built. The constructor tags the screen and its three buttons with these same numbers, and
// the two places must stay equal.
const bool direitosUfrmCadPessoaFisica = [] {
    exq::direitos::RegistraOperacao(102022000, QStringLiteral("Cadastro de Pessoas Físicas"));
    exq::direitos::RegistraOperacao(102022001, QStringLiteral("Cadastro de Pessoas Físicas - Incluir"));
    exq::direitos::RegistraOperacao(102022002, QStringLiteral("Cadastro de Pessoas Físicas - Alterar"));
    exq::direitos::RegistraOperacao(102022005, QStringLiteral("Cadastro de Pessoas Físicas - Excluir"));
    return true;
}();

// The values are positions in cmbLocalizaPor, from 0 for Nome to 4 for CPF. MontaQry switches on
// the combo's current index, so this order and the order of addItems in the constructor must
// change together.
enum Localizar { PorNome, PorNomeSocial, PorTelefone, PorRG, PorCPF };

const QString kCpfInvalido = QStringLiteral("ATENÇÃO! O número do CPF é inválido!");

// Turns a key member into what a combo expects: 7 stays 7, while 0 or less becomes a null variant,
// which stands for no choice. chaveDe goes the other way, from a column or combo value back to an
// int with 0 for none.
QVariant chaveOuNulo(int chave)
{
    return chave > 0 ? QVariant(chave) : QVariant();
}

int chaveDe(const QVariant& valor)
{
    return exq::db::isNull(valor) ? 0 : valor.toInt();
}

// Lets a blank text be sent as NULL instead of as an empty string. Parametros uses it for the
// social name; the other texts are sent empty.
QVariant textoOuNulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

TfrmCadPessoaFisica::TfrmCadPessoaFisica(QWidget* parent) : TfrmCadPessoa(parent)
{
    setObjectName(QStringLiteral("frmCadPessoaFisica"));
    setWindowTitle(QStringLiteral("Cadastro de Pessoas Físicas"));
    exq::direitos::SetTag(this, 102022000);
    exq::direitos::SetTag(tbtInclui, 102022001);
    exq::direitos::SetTag(tbtAltera, 102022002);
    exq::direitos::SetTag(tbtExclui, 102022005);
    setProcedimentos(QStringLiteral("dbo.SPNItbgPessoaFisica4"), QStringLiteral("dbo.SPNUtbgPessoaFisica4"),
                     QStringLiteral("dbo.SPNDtbgPessoaFisica"));
    cmbLocalizaPor->addItems({QStringLiteral("Nome"), QStringLiteral("Nome Social"), QStringLiteral("Telefone"),
                              QStringLiteral("RG"), QStringLiteral("CPF")});

    auto* externo = new QVBoxLayout(tbsDados);
    Formulario = new QFormLayout;
    externo->addLayout(Formulario);
    // Adds a text field as the next row of the form, so the order of the calls further down is the
    // order on screen. QLineEdit applies the maximum length to setText as well as to typing: a
    // limit shorter than the stored value would cut it when SetFields loads the person.
    auto texto = [this](const QString& nome, const QString& rotulo, int tamanho) {
        auto* edit = new QLineEdit(tbsDados);
        edit->setObjectName(nome);
        edit->setMaxLength(tamanho);
        Formulario->addRow(rotulo, edit);
        return edit;
    };
    auto mascara = [this](const QString& nome, const QString& rotulo, exq::MaskedEdit::Tipo tipo) {
        auto* edit = new exq::MaskedEdit(tipo, tbsDados);
        edit->setObjectName(nome);
        Formulario->addRow(rotulo, edit);
        return edit;
    };
    auto lista = [this](const QString& nome) {
        auto* combo = new exq::QueryCombo(tbsDados);
        combo->setObjectName(nome);
        // Registries that change seldom, filled again for every person shown: read once a
        // session (and again once the program writes them).
        combo->setDaSessao(true);
        return combo;
    };
    using T = exq::MaskedEdit::Tipo;

    // A list with its lookup button on one row.
    auto listaComBotao = [this, &lista](const QString& nome, const QString& rotulo, const QString& botao,
                                        QToolButton*& criado) {
        // The button is handed back through the reference parameter, because the return value is
        // already taken by the combo. Combo and button share a container widget, as a form row
        // takes one field; the stretch of 1 gives the combo the spare width.
        exq::QueryCombo* combo = lista(nome);
        auto* caixa = new QWidget(tbsDados);
        auto* layout = new QHBoxLayout(caixa);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(combo, 1);
        criado = BotaoDaLista(botao, caixa);
        layout->addWidget(criado);
        Formulario->addRow(rotulo, caixa);
        return combo;
    };

    EdtNmPessoa = texto(QStringLiteral("EdtNmPessoa"), QStringLiteral("Nome"), 60);
    // The one list that gets no null entry: ValidaCampos refuses a person without a gender.
    cbbGenero = lista(QStringLiteral("cbbGenero"));
    Formulario->addRow(QStringLiteral("Gênero"), cbbGenero);
    EdtDsApelido = texto(QStringLiteral("EdtDsApelido"), QStringLiteral("Apelido"), 30);
    EdtDsNomeSocial = texto(QStringLiteral("EdtDsNomeSocial"), QStringLiteral("Nome Social"), 100);
    EdtCdRG = texto(QStringLiteral("EdtCdRG"), QStringLiteral("RG"), 20);
    EdtCdCPF = mascara(QStringLiteral("EdtCdCPF"), QStringLiteral("CPF"), T::Cpf);
    EdtDtNascimento = mascara(QStringLiteral("EdtDtNascimento"), QStringLiteral("Dt. Nascimento"), T::Data);
    cbbEstado = lista(QStringLiteral("cbbEstado"));
    cbbEstado->setEntradaNula(QStringLiteral("---"));
    Formulario->addRow(QStringLiteral("Estado"), cbbEstado);
    cbbCidade =
        listaComBotao(QStringLiteral("cbbCidade"), QStringLiteral("Cidade"), QStringLiteral("btnCidade"), btnCidade);
    cbbCidade->setEntradaNula(QStringLiteral("-- NÃO DEFINIDA -"));
    EdtDtFalecimento = mascara(QStringLiteral("EdtDtFalecimento"), QStringLiteral("Falecimento"), T::Data);
    EdtCdFoneSMS = mascara(QStringLiteral("EdtCdFoneSMS"), QStringLiteral("Celular Contato"), T::Celular);
    EdtCdTelefones = texto(QStringLiteral("EdtCdTelefones"), QStringLiteral("Telefones"), 200);
    EdtDsEmail = texto(QStringLiteral("EdtDsEmail"), QStringLiteral("E-mail"), 70);
    cbbProfissao = listaComBotao(QStringLiteral("cbbProfissao"), QStringLiteral("Profissão"),
                                 QStringLiteral("btnProfissao"), btnProfissao);
    cbbTipoAposentadoria =
        listaComBotao(QStringLiteral("cbbTipoAposentadoria"), QStringLiteral("Tipo de Aposentadoria"),
                      QStringLiteral("btnTipoAposentadoria"), btnTipoAposentadoria);
    cbbTipoAposentadoria->setEntradaNula(QStringLiteral("-- SELECIONE UM TIPO --"));
    cbbReligiao = listaComBotao(QStringLiteral("cbbReligiao"), QStringLiteral("Religião"),
                                QStringLiteral("btnReligiao"), btnReligiao);
    cbbEstadoCivil = listaComBotao(QStringLiteral("cbbEstadoCivil"), QStringLiteral("Estado Civil"),
                                   QStringLiteral("btnEstadoCivil"), btnEstadoCivil);
    // Marital status, profession and religion start with an empty entry: no value.
    for (exq::QueryCombo* semValor : {cbbProfissao, cbbReligiao, cbbEstadoCivil})
        semValor->setEntradaNula();

    btnUltimoDesejo = new QPushButton(QStringLiteral("Último Desejo"), tbsDados);
    btnUltimoDesejo->setObjectName(QStringLiteral("btnUltimoDesejo"));
    // Keeps Enter in a field from opening the wishes when the form sits in a QDialog.
    btnUltimoDesejo->setAutoDefault(false);
    externo->addWidget(btnUltimoDesejo, 0, Qt::AlignLeft);
    externo->addStretch(1);

    Naturalidade = new exq::ComboCascade(this);
    // The levels are added from parent to child: the city query's :pai is the key of the state
    // chosen above it. The calls to posiciona pass their keys in this same order, state first and
    // city second.
    Naturalidade->adiciona(cbbEstado, QStringLiteral("SELECT idEstado, sgEstado FROM tbgEstado ORDER BY sgEstado"),
                           QStringLiteral("idEstado"), QStringLiteral("sgEstado"));
    Naturalidade->adiciona(cbbCidade,
                           QStringLiteral("SELECT idCidade, nmCidade FROM TbgCidade WHERE idEstado = :pai "
                                          "ORDER BY nmCidade"),
                           QStringLiteral("idCidade"), QStringLiteral("nmCidade"));

    connect(cbbProfissao, &QComboBox::currentIndexChanged, this, [this] { AplicaRegraAposentadoria(); });
    // editingFinished comes when the field loses the focus or Enter is pressed, so the CPF is
    // checked once it is complete and not at each digit.
    connect(EdtCdCPF, &QLineEdit::editingFinished, this, [this] { EdtCdCPFExit(); });
    connect(btnCidade, &QToolButton::clicked, this, [this] { btnCidadeClick(); });
    connect(btnProfissao, &QToolButton::clicked, this, [this] {
        ConsultaReferencia(QStringLiteral("TfrmCadProfissao"), cbbProfissao, idProfissao);
        AplicaRegraAposentadoria();
    });
    connect(btnTipoAposentadoria, &QToolButton::clicked, this, [this] {
        ConsultaReferencia(QStringLiteral("TfrmCadTipoAposentadoria"), cbbTipoAposentadoria, idTipoAposentadoria);
    });
    connect(btnReligiao, &QToolButton::clicked, this,
            [this] { ConsultaReferencia(QStringLiteral("TfrmCadReligiao"), cbbReligiao, idReligiao); });
    connect(btnEstadoCivil, &QToolButton::clicked, this,
            [this] { ConsultaReferencia(QStringLiteral("TfrmCadEstadoCivil"), cbbEstadoCivil, idEstadoCivil); });
    connect(btnUltimoDesejo, &QPushButton::clicked, this, [this] { btnUltimoDesejoClick(); });
}

QToolButton* TfrmCadPessoaFisica::BotaoDaLista(const QString& objectName, QWidget* dono)
{
    auto* botao = new QToolButton(dono);
    botao->setObjectName(objectName);
    botao->setText(QStringLiteral("..."));
    botao->setToolTip(QStringLiteral("Pesquisar..."));
    return botao;
}

void TfrmCadPessoaFisica::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // Two names are read for a person: the grid shows nmPessoa, while the edit and the sort order
    // use nmPessoaOriginal. The descriptions from the joined tables serve the grid; the form works
    // with the keys.
    QRY->Add(QStringLiteral("SELECT P.idPessoa, P.nmPessoa, P.nmPessoaOriginal, P.dsNomeSocial, P.dsApelido, "
                            "P.idGenero, P.flMasculino, P.cdTelefones, P.cdFoneSMS, P.dsEmail, P.dtNascimento, "
                            "P.dtFalecimento, P.cdCPF, P.cdRG, P.idEstadoCivil, P.idProfissao, "
                            "P.idTipoAposentadoria, P.idCidadeNascimento, P.idReligiao, "
                            "E.dsEstadoCivil, PR.nmProfissao, C.nmCidade, R.nmReligiao"));
    QRY->Add(QStringLiteral("FROM vwPessoa P"));
    // Left joins, so that a person without a marital status, profession, birthplace or religion is
    // still listed.
    QRY->Add(QStringLiteral("LEFT JOIN TbgEstadoCivil E ON E.idEstadoCivil = P.idEstadoCivil"));
    QRY->Add(QStringLiteral("LEFT JOIN TbgProfissao PR ON PR.idProfissao = P.idProfissao"));
    QRY->Add(QStringLiteral("LEFT JOIN TbgCidade C ON P.idCidadeNascimento = C.idCidade"));
    QRY->Add(QStringLiteral("LEFT JOIN TbgReligiao R ON R.idReligiao = P.idReligiao"));
    // Companies are kept by their own registry: saved here one would become a natural person.
    QRY->Add(QStringLiteral("WHERE P.flPessoaFisica = 1"));
    // The last argument switches the key filter on: for an insert, an update or a request to fill
    // the fields, the query is narrowed to ChaveID.
    exq::registries::FiltraChave(*QRY, QStringLiteral("P.idPessoa"), ChaveID,
                                 Op == TOperacao::i || Op == TOperacao::u || PreencherCampos);
    if (Op == TOperacao::l) {
        const QString digitado = EdtTextoLocaliza->text();
        switch (cmbLocalizaPor->currentIndex()) {
        case PorNome: {
            // On the listed row itself (the view's name is the person's own), so that a scan in
            // name order stops once the page is full.
            const exq::db::FoldedContains busca{.table = QStringLiteral("tbgPessoa"),
                                                .column = QStringLiteral("nmPessoa"),
                                                .text = digitado,
                                                .alias = QStringLiteral("P"),
                                                .parameter = QStringLiteral(":nome"),
                                                .wordsKeysFirst = true};
            QRY->AddCondition(exq::db::FoldedSearch::contains(DM->ADOConnection1, busca));
            // The separate count knows just the name condition and the natural person flag. When
            // the fields are being filled or LocalizaID is set, the list is narrowed further, and
            // such a count would be too high.
            if (!PreencherCampos && !LocalizaID)
                ContaPeloIndiceDoNome(busca);
            break;
        }
        case PorNomeSocial:
            exq::registries::FiltraContem(*QRY, QStringLiteral("P.dsNomeSocial"), digitado);
            break;
        case PorTelefone:
            exq::registries::FiltraContem(*QRY, QStringLiteral("P.cdTelefones"), digitado);
            break;
        case PorRG:
            // Unlike the name, the RG is compared whole after trimming: typing 123 doesn't find
            // 12345.
            QRY->Add(QStringLiteral("AND P.cdRG = :busca"));
            QRY->Bind(QStringLiteral(":busca"), digitado.trimmed());
            break;
        case PorCPF:
            exq::registries::FiltraDigitos(*QRY, QStringLiteral("P.cdCPF"), digitado);
            break;
        default:
            break;
        }
    }
    FiltraLocalizaID(QStringLiteral("P.idPessoa"));
    // A search shows its first page before reading the rest: the key makes the order total, so
    // no row of a repeated name is read twice or skipped.
    if (Op == TOperacao::l)
        QRY->OrdenaEmEtapas(QStringLiteral("P.nmPessoaOriginal"), QStringLiteral("P.idPessoa"));
    else
        QRY->Add(QStringLiteral("ORDER BY P.nmPessoaOriginal"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 20);
}

// Takes the search by value, so the changes below don't reach the condition MontaQry has already
// added. The WHERE clause here must mirror that of the name search: a filter added there and not
// here would make the total differ from the rows listed.
void TfrmCadPessoaFisica::ContaPeloIndiceDoNome(exq::db::FoldedContains busca)
{
    // The list holds one row per natural person whose name holds the text (its joins add none):
    // counted through the name's search index alone, never in the name order that fills a page.
    busca.everyCandidate = true;
    busca.wordsKeysFirst = false;
    // A name of its own, since the list query already binds :nome.
    busca.parameter = QStringLiteral(":contaNome");
    const exq::db::SqlCondition noIndice = exq::db::FoldedSearch::contains(DM->ADOConnection1, busca);
    QRY->ContarCom(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa P WHERE P.flPessoaFisica = 1 AND ") + noIndice.sql,
                   noIndice.params);
}

void TfrmCadPessoaFisica::RetornaDados()
{
    MontaListas();
}

// The first argument of each call must be a column that MontaQry selects, under the same name.
void TfrmCadPessoaFisica::ColunasDaGrade()
{
    Local->AdicionaColuna(QStringLiteral("nmPessoa"), QStringLiteral("Nome"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtNascimento"), QStringLiteral("Nascimento"), 70, dbg, TDateColumn);
    Local->AdicionaColuna(QStringLiteral("dtFalecimento"), QStringLiteral("Falecimento"), 70, dbg, TDateColumn);
    Local->AdicionaColuna(QStringLiteral("cdCPF"), QStringLiteral("CPF"), 100, dbg, exq::lists::kColunaCpf);
    Local->AdicionaColuna(QStringLiteral("cdRG"), QStringLiteral("RG"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsApelido"), QStringLiteral("Apelido"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsEstadoCivil"), QStringLiteral("Estado Civil"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmProfissao"), QStringLiteral("Profissão"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Naturalilade"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmReligiao"), QStringLiteral("Religião"), 100, dbg, TSemFormato);
}

// Sends the same set of values to whichever procedure it is given. The person's key isn't among
// them, so it has to be set elsewhere for an update.
void TfrmCadPessoaFisica::Parametros(exq::db::StoredProc& sp)
{
    sp.setParam(QStringLiteral("@nmPessoa"), EdtNmPessoa->text().trimmed());
    // Fixed to true, in line with MontaQry, which lists natural persons alone; a person saved
    // without it would be missing from this screen's list.
    sp.setParam(QStringLiteral("@flPessoaFisica"), true);
    sp.setParam(QStringLiteral("@cdTelefones"), EdtCdTelefones->text().trimmed());
    sp.setParam(QStringLiteral("@dsEmail"), EdtDsEmail->text().trimmed());
    sp.setParam(QStringLiteral("@dtNascimento"), EdtDtNascimento->Valor());
    sp.setParam(QStringLiteral("@dtFalecimento"), EdtDtFalecimento->Valor());
    sp.setParam(QStringLiteral("@cdCPF"), EdtCdCPF->Valor());
    sp.setParam(QStringLiteral("@cdRG"), EdtCdRG->text().trimmed());
    sp.setParam(QStringLiteral("@idEstadoCivil"), cbbEstadoCivil->Chave());
    sp.setParam(QStringLiteral("@idProfissao"), cbbProfissao->Chave());
    sp.setParam(QStringLiteral("@idReligiao"), cbbReligiao->Chave());
    sp.setParam(QStringLiteral("@idCidadeNascimento"), cbbCidade->Chave());
    // AplicaRegraAposentadoria empties this combo when the profession isn't a retired one, so a
    // type chosen earlier isn't stored with a working person.
    sp.setParam(QStringLiteral("@idTipoAposentadoria"), cbbTipoAposentadoria->Chave());
    sp.setParam(QStringLiteral("@dsApelido"), EdtDsApelido->text().trimmed());
    sp.setParam(QStringLiteral("@cdFoneSMS"), EdtCdFoneSMS->Texto().trimmed());
    sp.setParam(QStringLiteral("@dsNomeSocial"), textoOuNulo(EdtDsNomeSocial->text().trimmed()));
    sp.setParam(QStringLiteral("@idGenero"), cbbGenero->Chave());
}

QString TfrmCadPessoaFisica::UsuarioConectado() const
{
    return Local->nmLogin;
}

void TfrmCadPessoaFisica::SetFields()
{
    // With no row there is nothing to load: the fields and key members keep their values.
    if (QRY->IsEmpty())
        return;
    auto campo = [this](const char* nome) { return QRY->FieldByName(QString::fromLatin1(nome)); };
    auto texto = [&](const char* nome) { return campo(nome).toString().trimmed(); };
    ChaveID = campo("idPessoa").toInt();
    EdtNmPessoa->setText(texto("nmPessoaOriginal"));
    EdtDsNomeSocial->setText(texto("dsNomeSocial"));
    EdtDsApelido->setText(texto("dsApelido"));
    EdtCdFoneSMS->setTexto(texto("cdFoneSMS"));
    EdtCdTelefones->setText(texto("cdTelefones"));
    EdtDsEmail->setText(texto("dsEmail"));
    EdtCdCPF->setTexto(texto("cdCPF"));
    EdtCdRG->setText(texto("cdRG"));
    EdtDtNascimento->setValor(campo("dtNascimento"));
    EdtDtFalecimento->setValor(campo("dtFalecimento"));
    idEstadoCivil = chaveDe(campo("idEstadoCivil"));
    idProfissao = chaveDe(campo("idProfissao"));
    idCidadeNascimento = chaveDe(campo("idCidadeNascimento"));
    idReligiao = chaveDe(campo("idReligiao"));
    idTipoAposentadoria = chaveDe(campo("idTipoAposentadoria"));
    // A missing gender arrives as 0 and is then worked out from flMasculino: true gives 1, false
    // or NULL gives 2.
    idGenero = chaveDe(campo("idGenero"));
    // Persons recorded before the gender list carry only the male flag.
    if (idGenero <= 0)
        idGenero = !exq::db::isNull(campo("flMasculino")) && exq::db::asBool(campo("flMasculino")) ? 1 : 2;
    // Comes last because the combos are selected from the key members filled above.
    MontaListas();
}

// The person's row holds just the city of birth, so the state needed by the first level of the
// cascade is looked up from it. Without a city, or when no row is found, the result is a null
// variant and the state combo shows no choice.
QVariant TfrmCadPessoaFisica::EstadoDaCidade(int idCidade)
{
    if (idCidade <= 0)
        return {};
    // Kept for the session, as the lists it positions.
    const auto lidas = exq::lists::LeDaSessao(DM->ADOConnection1,
                                              QStringLiteral("SELECT C.idEstado FROM TbgCidade C JOIN tbgEstado E ON "
                                                             "E.idEstado = C.idEstado WHERE C.idCidade = :id"),
                                              {{QStringLiteral(":id"), idCidade}});
    return lidas->linhas.isEmpty() ? QVariant() : lidas->linhas.first().first();
}

// Refills the lists and puts each selection back from its key member. A choice made in a combo but
// not yet copied to its member would be lost here, which is why ConsultaReferencia copies them
// first.
void TfrmCadPessoaFisica::MontaListas()
{
    cbbGenero->Preenche(QStringLiteral("SELECT idGenero, dsGenero FROM tbgGenero ORDER BY dsGenero"), {},
                        QStringLiteral("idGenero"), QStringLiteral("dsGenero"));
    cbbGenero->setChave(chaveOuNulo(idGenero));

    // The cascade is started again before it is positioned, and the state goes in ahead of the
    // city, since the list of cities depends on it.
    Naturalidade->inicia();
    Naturalidade->posiciona({EstadoDaCidade(idCidadeNascimento), chaveOuNulo(idCidadeNascimento)});

    cbbEstadoCivil->Preenche(QStringLiteral("SELECT idEstadoCivil, dsEstadoCivil FROM TbgEstadoCivil "
                                            "ORDER BY dsEstadoCivil"),
                             {}, QStringLiteral("idEstadoCivil"), QStringLiteral("dsEstadoCivil"));
    cbbEstadoCivil->setChave(chaveOuNulo(idEstadoCivil));
    cbbReligiao->Preenche(QStringLiteral("SELECT idReligiao, nmReligiao FROM TbgReligiao ORDER BY nmReligiao"), {},
                          QStringLiteral("idReligiao"), QStringLiteral("nmReligiao"));
    cbbReligiao->setChave(chaveOuNulo(idReligiao));
    cbbTipoAposentadoria->Preenche(QStringLiteral("SELECT idTipoAposentadoria, nmTipoAposentadoria "
                                                  "FROM tbgTipoAposentadoria ORDER BY nmTipoAposentadoria"),
                                   {}, QStringLiteral("idTipoAposentadoria"), QStringLiteral("nmTipoAposentadoria"));
    cbbTipoAposentadoria->setChave(chaveOuNulo(idTipoAposentadoria));
    {
        // Refilling the list would fire currentIndexChanged and run the retirement rule while the
        // profession isn't selected yet. The rule would then clear the retirement type chosen just
        // above. With the signals blocked it runs once, at the end, against the final profession.
        const QSignalBlocker quieto(cbbProfissao);
        cbbProfissao->Preenche(QStringLiteral("SELECT idProfissao, nmProfissao FROM TbgProfissao ORDER BY nmProfissao"),
                               {}, QStringLiteral("idProfissao"), QStringLiteral("nmProfissao"));
        cbbProfissao->setChave(chaveOuNulo(idProfissao));
    }
    AplicaRegraAposentadoria();
}

// A retired person is recognised by the text of the profession, not by its key: "Aposentado" and
// "APOSENTADA" both contain "aposent" in lower case, "Professor" doesn't. Renaming a profession
// can therefore change the outcome. Moving to another profession clears the type, and moving back
// leaves it to be chosen again.
void TfrmCadPessoaFisica::AplicaRegraAposentadoria()
{
    const bool aposentado = cbbProfissao->Chave().isValid() && !exq::db::isNull(cbbProfissao->Chave()) &&
                            cbbProfissao->currentText().toLower().contains(QStringLiteral("aposent"));
    cbbTipoAposentadoria->setEnabled(aposentado);
    btnTipoAposentadoria->setEnabled(aposentado);
    if (!aposentado)
        cbbTipoAposentadoria->setChave(QVariant());
}

void TfrmCadPessoaFisica::Foco()
{
    // A disabled widget can't take the focus, so the gender gets it when the name is locked.
    if (EdtNmPessoa->isEnabled()) {
        EdtNmPessoa->setFocus();
        EdtNmPessoa->selectAll();
    } else {
        cbbGenero->setFocus();
    }
}

void TfrmCadPessoaFisica::tbtIncluiClick()
{
    // The base class goes first and may refuse the new record; NaoInclui then stops the rest, and
    // the lists keep the person shown.
    TfrmCadPessoa::tbtIncluiClick();
    if (NaoInclui)
        return;
    // A new person starts with gender 1, the same value SetFields derives from a true flMasculino.
    // The other keys go to 0, so that MontaListas doesn't carry over the choices of the person
    // shown before.
    idGenero = 1;
    idEstadoCivil = idProfissao = idCidadeNascimento = idReligiao = idTipoAposentadoria = 0;
    MontaListas();
}

void TfrmCadPessoaFisica::tbtGravaClick()
{
    // The checks apply to an insert or an update; other operations go straight to the base class.
    if ((Op == TOperacao::i || Op == TOperacao::u) && !ValidaCampos())
        return;
    TfrmCadPessoa::tbtGravaClick();
}

// Stops at the first rule that fails, so the user sees one message at a time with the cursor on
// the field concerned. A true result means that all the rules passed.
bool TfrmCadPessoaFisica::ValidaCampos()
{
    // Returns false itself, so that a check can warn, move the focus and leave in a single
    // statement.
    auto recusa = [](const QString& mensagem, QWidget* campo) {
        Local->MSG_OK(mensagem, false);
        campo->setFocus();
        return false;
    };
    if (EdtNmPessoa->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O Nome é Obrigatório!"), EdtNmPessoa);
    if (exq::db::isNull(cbbGenero->Chave()))
        return recusa(QStringLiteral("O Gênero é Obrigatório!"), cbbGenero);
    // A CPF that was filled in must be valid even where it is optional. A blank one passes here
    // and is refused by the next check when flCPFObrigatorio is set.
    if (!EdtCdCPF->Vazio() && !EdtCdCPF->Valido())
        return recusa(kCpfInvalido, EdtCdCPF);
    if (flCPFObrigatorio && (EdtCdCPF->Vazio() || !EdtCdCPF->Valido()))
        return recusa(QStringLiteral("O CPF é Obrigatório E/OU foi Informado Errado!"), EdtCdCPF);
    if (!EdtDtNascimento->Valido())
        return recusa(QStringLiteral("A data de Nascimento digitada acima é inválida!"), EdtDtNascimento);
    const QVariant nascimento = EdtDtNascimento->Valor();
    // Compared with the server's date, so a wrong clock on the workstation doesn't matter. A birth
    // dated today is accepted.
    if (!exq::db::isNull(nascimento) && nascimento.toDate() > Local->DataServidor().date())
        return recusa(QStringLiteral("A data de Nascimento Não pode ser uma Data Futura!"), EdtDtNascimento);
    if (!EdtDtFalecimento->Valido())
        return recusa(QStringLiteral("A data de Falecimento digitada acima é inválida!"), EdtDtFalecimento);
    // Counts the digits alone, leaving the mask's punctuation out. No digits means no mobile
    // number and passes; 1 to 10 digits are refused as incomplete, and 11 are accepted.
    const qsizetype digitosSms = Local->RetornaNumeros(EdtCdFoneSMS->Texto()).size();
    if (digitosSms > 0 && digitosSms < 11)
        return recusa(QStringLiteral("Celular Contato SMS Preenchido Incompleto!"), EdtCdFoneSMS);
    const QString email = EdtDsEmail->text().trimmed();
    if (!email.isEmpty() && !Local->ValidaEmail(email))
        return recusa(QStringLiteral("O E-mail digitado não é válido!"), EdtDsEmail);
    return true;
}

void TfrmCadPessoaFisica::EdtCdCPFExit()
{
    if (!Digitando() || EdtCdCPF->Vazio())
        return;
    if (!EdtCdCPF->Valido()) {
        Local->MSG_OK(kCpfInvalido, false);
        // An invalid number is removed at once, so the field is left either blank or with a valid
        // CPF.
        EdtCdCPF->clear();
        return;
    }
    // A CPF that belongs to someone else brings a notice and nothing more: the number stays in the
    // field for the user to judge.
    if (DocumentoDeOutraPessoa(QStringLiteral("tbgPessoaFisica"), QStringLiteral("cdCPF"), EdtCdCPF->Valor()))
        Local->MSG_OK(QStringLiteral("ATENÇÃO: \nEste CPF já existe no Sistema!\nVerifique se esta pessoa é Titular ou "
                                     "Dependente de algum Plano já Cadastrado."),
                      false);
}

// Opens a registry as a lookup and takes over the row chosen there. The combo passed as lista and
// the member passed as chave must belong together, as the loop below uses the combo to tell which
// member has already received its new key.
void TfrmCadPessoaFisica::ConsultaReferencia(const QString& classe, exq::QueryCombo* lista, int& chave)
{
    const std::optional<int> escolhida =
        exq::frames::AbreConsulta(classe, {}, {.posicao = exq::frames::PosicaoDaConsulta(this)});
    // An empty result means nothing was chosen, and the form stays as it was.
    if (!escolhida)
        return;
    // The lists are rebuilt: the lookup may have added the row chosen.
    chave = *escolhida;
    // The current choices are copied to the members before the lists are rebuilt. If marital
    // status 3 was picked but not saved and the lookup then returns religion 8, idEstadoCivil
    // becomes 3 and idReligiao is 8, so both survive MontaListas.
    const int genero = chaveDe(cbbGenero->Chave());
    const int cidade = chaveDe(cbbCidade->Chave());
    idGenero = genero;
    idCidadeNascimento = cidade;
    // The combo that was looked up is skipped: it still shows the old choice, which would
    // overwrite the new key.
    for (auto [combo, atual] :
         {std::pair{cbbEstadoCivil, &idEstadoCivil}, std::pair{cbbProfissao, &idProfissao},
          std::pair{cbbReligiao, &idReligiao}, std::pair{cbbTipoAposentadoria, &idTipoAposentadoria}})
        if (combo != lista)
            *atual = chaveDe(combo->Chave());
    MontaListas();
}

void TfrmCadPessoaFisica::btnCidadeClick()
{
    const std::optional<int> cidade = exq::frames::AbreConsulta(QStringLiteral("TfrmCadCidade"), {},
                                                                {.posicao = exq::frames::PosicaoDaConsulta(this)});
    if (!cidade)
        return;
    idCidadeNascimento = *cidade;
    // The city may lie in another state than the one on screen, so the state is taken from the
    // city and the cascade is set again from the top. The other lists aren't touched, and their
    // unsaved choices need no copying here.
    const QVariant idEstado = EstadoDaCidade(idCidadeNascimento);
    Naturalidade->inicia();
    Naturalidade->posiciona({idEstado, idCidadeNascimento});
}

void TfrmCadPessoaFisica::btnUltimoDesejoClick()
{
    // The wishes belong to a recorded person: a new one has no key yet.
    if (Op == TOperacao::i || ChaveID <= 0 || QRY->IsEmpty()) {
        Local->MSG_OK(QStringLiteral("Grave a pessoa antes de registrar os Últimos Desejos."), false);
        return;
    }
    TfrmUltimoDesejo desejos(this);
    // The key and the name must be set before exec, which doesn't return until the dialog is
    // closed. The name comes from the edit, so it may hold a change that isn't saved yet.
    desejos.idPessoa = ChaveID;
    desejos.lblNome->setText(EdtNmPessoa->text());
    desejos.exec();
}

EXQ_REGISTER_SCREEN(TfrmCadPessoaFisica)
