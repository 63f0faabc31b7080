// The street registry offscreen on both engines, as the first administrator of a new
// database: the CEP rule, the duplicate and similar-name checks, approval, the switches of the
// openers that create it directly, the four searches and the parents' lookups.
#include "core/ScreenRegistry.h"
#include "core/frames/LookupOpener.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "registries/Cep.h"
#include "registries/Public.h"
#include "registries/screens/CadastroDaCidade.h"
#include "registries/screens/ufrmCadLogradouro.h"
#include "registries/screens/ufrmSemelhantes.h"
#include "tests/registries/AddressFixture.h"

#include <QFocusEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using exq::test::dialogs;

namespace {

using namespace address_test;

// One text for both checks of the CEP, on leaving the field and at the save, so the tests compare
// the two against the same constant.
const QString kCepIncorreto =
    QStringLiteral("CEP incorreto!\n\nQuando um CEP inválido é usado para gerar boleto, vai dar ERRO!\n\n"
                   "Então, para evitar erros futuros, informe o CEP corretamente!");

// Starts each test with the city Campinas, its neighbourhoods Centro and Cambuí, and no street.
// Tests prepare streets with rua(), which writes to the table directly, drive the screen with
// digita(), and read the stored result back with campo().
class Logradouros : public AddressFixture {
protected:
    void SetUp() override
    {
        AddressFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, not from
        // this one. Without this test the inserts below would run on a session that was never
        // prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        campinas_ = cidade(QStringLiteral("Campinas"), sp_);
        centro_ = bairro(QStringLiteral("Centro"), campinas_);
        cambui_ = bairro(QStringLiteral("Cambuí"), campinas_);
    }

    // Inserts past the screen, so none of its checks run and a test can create duplicates or
    // unapproved streets at will. A neighbourhood of 0 and an empty CEP are stored as NULL.
    // Returns the key of the new row.
    int rua(const QString& nome, int idBairro, const QString& cep = QString(), int homologado = 1)
    {
        return insere(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro, cdCEP, flHomologado) "
                                     "VALUES (:n, :b, :c, :h) RETURNING idLogradouro"),
                      {{":n", nome},
                       {":b", idBairro > 0 ? QVariant(idBairro) : QVariant()},
                       {":c", cep.isEmpty() ? QVariant() : QVariant(cep)},
                       {":h", homologado}});
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text; only the key is
    // bound. The caller must pass a real column of tbgLogradouro.
    QVariant campo(const QString& coluna, int idLogradouro)
    {
        return valor(QStringLiteral("SELECT %1 FROM tbgLogradouro WHERE idLogradouro = :id").arg(coluna),
                     {{":id", idLogradouro}});
    }
    // A new street typed in the screen, in the neighbourhood given (0: none).
    void digita(TfrmCadLogradouro& tela, const QString& nome, int idBairro, const QString& cep = QString())
    {
        // The order matters. Starting the insert clears the parents of the record shown before, so
        // the neighbourhood can only be set after it, and RetornaDados then fills the read-only
        // fields from that key. The screen is left unsaved in insert mode.
        tela.tbtIncluiClick();
        tela.edtNome->setText(nome);
        tela.idBairro = idBairro;
        tela.RetornaDados();
        tela.edtCEP->setTexto(cep);
    }
    int campinas_ = 0;
    int centro_ = 0;
    int cambui_ = 0;
};

TEST(CepRule, WhatAStreetMayStore)
{
    struct Caso {
        const char* texto;
        bool aceito;
    };
    // What passes is a complete CEP with its hyphen, or no CEP at all, as an empty text or as the
    // blank mask. The refused ones are all zeros, have a digit missing at the start, middle or
    // end, lack the hyphen, or carry one digit too many.
    const Caso casos[] = {
        {"13010-000", true},  {"", true},           {"     -   ", true}, {"00000-000", false},  {"13010-   ", false},
        {"1301 -000", false}, {" 3010-000", false}, {"13010000", false}, {"13010-0000", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(exq::registries::CepAceitoNoLogradouro(QString::fromLatin1(c.texto)), c.aceito) << c.texto;
}

TEST_P(Logradouros, FirstAdministratorHoldsTheStreetCodes)
{
    for (qint64 codigo : {102014000LL, 102014001LL, 102014002LL, 102014005LL, 102014010LL})
        EXPECT_TRUE(Local->TemDireito(codigo)) << codigo;
    // Created by class name, the way other screens reach it, so this also proves that the class is
    // registered. The registry returns the base type; the cast below is unchecked and relies on
    // the name to give the right class.
    std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QStringLiteral("TfrmCadLogradouro")));
    ASSERT_TRUE(tela);
    tela->show();
    auto* ruas = static_cast<TfrmCadLogradouro*>(tela.get());
    EXPECT_EQ(ruas->windowTitle(), QStringLiteral("Cadastro de Logradouros"));
    // Both switches follow from the rights of the user: with the street codes held the screen is
    // no mere lookup, and with the approval code it approves what it inserts.
    EXPECT_FALSE(ruas->Consulta);
    EXPECT_TRUE(ruas->Homologa);
    EXPECT_EQ(exq::direitos::Tag(ruas->tbtAltera), 102014002);
}

// The rule on leaving the field and again at the save: a refused CEP is reported and emptied;
// a blank one is saved as the blank pattern.
TEST_P(Logradouros, CepIsCheckedOnLeavingTheFieldAndOnSaving)
{
    auto tela = abre<TfrmCadLogradouro>();
    digita(*tela, QStringLiteral("Rua Um"), centro_, QStringLiteral("00000000"));
    // Both events are a FocusOut and differ only in their reason. The field must look at that
    // reason, or switching to another window would report a CEP that is still being typed.
    QFocusEvent janela(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(tela->edtCEP, &janela);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << "another window taking the focus checks nothing";
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(tela->edtCEP, &saida);
    EXPECT_EQ(dialogs().messages(), QStringList{kCepIncorreto}) << "on leaving the field";
    EXPECT_TRUE(tela->edtCEP->Vazio());
    // Empties the message list, so that the next comparison sees only what the save reports. The
    // CEP typed now is incomplete rather than zero, which covers the other way of being refused.
    exq::test::resetDialogs();
    tela->edtCEP->setTexto(QStringLiteral("13010"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{kCepIncorreto});
    EXPECT_TRUE(tela->edtCEP->Vazio());
    // A refused save leaves the insert open and writes no row. As the field was also emptied, the
    // same record can be saved right after this without typing anything again.
    EXPECT_EQ(tela->Op, TOperacao::i);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro")), 0);

    exq::test::resetDialogs();
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    // The column receives the mask without digits, five blanks, a hyphen and three blanks, and
    // neither NULL nor an empty text. Queries looking for streets without a CEP have to expect
    // this form too.
    EXPECT_EQ(valor(QStringLiteral("SELECT cdCEP FROM tbgLogradouro")).toString(), QStringLiteral("     -   "));

    // No search is needed: after the save the screen still stands on the new row, so the change
    // applies to it. The table holds this single street, which is why the queries here have no
    // WHERE.
    tela->tbtAlteraClick();
    tela->edtCEP->setTexto(QStringLiteral("13010-111"));
    tela->tbtGravaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT cdCEP FROM tbgLogradouro")).toString(), QStringLiteral("13010-111"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << "a CEP change with the name kept asks nothing";
}

// New streets: approved with the right granted, unapproved when it is denied or absent; an
// update keeps the row's flag whoever saves it.
TEST_P(Logradouros, ApprovalFollowsTheRightOnInsertAndIsKeptOnUpdate)
{
    // Opens a new screen for each street, so a right changed between two calls is in place before
    // the next screen exists. The stored flag is looked up by name, so each call needs a name of
    // its own. The names used share no word within the neighbourhood, which keeps the similar-name
    // dialog from opening.
    auto novaRua = [&](const QString& nome) {
        auto tela = abre<TfrmCadLogradouro>();
        digita(*tela, nome, centro_);
        tela->tbtGravaClick();
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
        return valor(QStringLiteral("SELECT flHomologado FROM tbgLogradouro WHERE nmLogradouro = :n"), {{":n", nome}});
    };
    // Searches for "a", which the names of both streets renamed here contain, and then picks the
    // row by key. Only the name is edited, so a different flag afterwards could only come from the
    // save itself.
    auto renomeia = [&](int chave, const QString& nome) {
        auto tela = abre<TfrmCadLogradouro>();
        localiza(*tela, QStringLiteral("a"));
        posiciona(*tela, QStringLiteral("idLogradouro"), chave);
        tela->tbtAlteraClick();
        EXPECT_EQ(tela->Op, TOperacao::u);
        tela->edtNome->setText(nome);
        tela->tbtGravaClick();
        return campo(QStringLiteral("flHomologado"), chave).toInt();
    };
    // Stored unapproved and saved by a user who may approve: the case where an update could
    // wrongly raise the flag from 0 to 1. The reverse case, an approved street saved without the
    // right, follows below.
    const int pendente = rua(QStringLiteral("Rua Pendente"), cambui_, QString(), 0);
    EXPECT_EQ(novaRua(QStringLiteral("Rua Sacramento")).toInt(), 1) << "granted";
    EXPECT_EQ(renomeia(pendente, QStringLiteral("Rua Pendente Agora")), 0) << "an approver's update approves nothing";

    nega({exq::registries::kDireitoHomologaEndereco});
    EXPECT_EQ(novaRua(QStringLiteral("Avenida Moraes Salles")).toInt(), 0) << "denied";
    const int sacramento =
        valor(QStringLiteral("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'Rua Sacramento'")).toInt();
    EXPECT_EQ(renomeia(sacramento, QStringLiteral("Rua Sacramento Velha")), 1) << "nor does it take approval away";

    // A user who may keep streets but holds no approval right.
    entraComoOutroUsuario();
    {
        auto consulta = abre<TfrmCadLogradouro>(true);
        EXPECT_TRUE(consulta->Consulta) << "without the screen's code it is a search-only lookup";
        EXPECT_EQ(consulta->windowTitle(), QStringLiteral("Localizar Logradouros"));
    }
    // Builds a group with the three street codes and without the approval code, and puts the
    // current user in it. That is different from the denial above: here the right was never given
    // at all.
    const int idGrupo = insere(QStringLiteral("INSERT INTO segGrupo (nmGrupo, flExclusao, flTodasOperacoes) "
                                              "VALUES ('RUAS', 0, 0) RETURNING idGrupo"));
    db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
              {{":p", Local->idUsuario}, {":g", idGrupo}});
    // The group table refers to operations by idOperacao, while the test knows their codes, so the
    // rows are selected from segOperacao instead of being written out.
    db().exec(QStringLiteral("INSERT INTO segOperacaoGrupo (idGrupo, idOperacao) SELECT :g, idOperacao "
                             "FROM segOperacao WHERE cdOperacao IN (102014000, 102014001, 102014002)"),
              {{":g", idGrupo}});
    // Has to come after the inserts, as it loads the rights of the user again. With the rights
    // read at login the screen would still open as a search-only lookup, as it did just above.
    Local->SelecionaOperacoes();
    EXPECT_EQ(novaRua(QStringLiteral("Travessa Onze")).toInt(), 0) << "absent";
}

TEST_P(Logradouros, DuplicatesAreRefusedWithinTheNeighbourhoodLeavingOutTheStreetItself)
{
    // The stored name ends in a blank, and the one typed below has leading blanks, capitals and an
    // accent. They count as the same name, so the comparison must trim and fold both sides.
    const int sacramento = rua(QStringLiteral("Rua Sacramento "), centro_);
    const int onze = rua(QStringLiteral("Rua Onze de Agosto"), centro_);
    // The same name in another neighbourhood of the city, which is allowed. It is there to show
    // that the check looks at the neighbourhood and not at the name alone.
    rua(QStringLiteral("Rua Sacramento"), cambui_);
    auto tela = abre<TfrmCadLogradouro>();
    digita(*tela, QStringLiteral("  RUA SACRAMENTÓ"), centro_);
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral(
                  "Não é permitido incluir este logradouro pois já existe um logradouro com este nome no mesmo bairro "
                  "da mesma cidade.\n\nClique no botão 'Cancelar' e depois localize o logradouro desejado ao invés "
                  "de incluir.")});
    // The refusal keeps the typed record open in insert mode, so it has to be cancelled before the
    // next search.
    EXPECT_EQ(tela->Op, TOperacao::i);

    // Changing another street into it is refused too.
    exq::test::resetDialogs();
    tela->tbtCancelaClick();
    localiza(*tela, QStringLiteral("onze"));
    posiciona(*tela, QStringLiteral("idLogradouro"), onze);
    tela->tbtAlteraClick();
    tela->edtNome->setText(QStringLiteral("rua sacramento"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral(
                  "Não é permitido alterar este logradouro pois já existe um logradouro com este nome no mesmo bairro "
                  "da mesma cidade.\n\nClique no botão 'Cancelar' e depois localize o logradouro desejado ao invés "
                  "de alterar.")});
    tela->tbtCancelaClick();

    // The street's own accent correction is no duplicate of itself.
    exq::test::resetDialogs();
    localiza(*tela, QStringLiteral("sacramento"));
    // The search lists two streets, the one in Centro and the one in Cambuí, so the row has to be
    // chosen by key.
    posiciona(*tela, QStringLiteral("idLogradouro"), sacramento);
    tela->tbtAlteraClick();
    tela->edtNome->setText(QStringLiteral("Rua Sacraménto"));
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    // Folding serves the comparison only: the name is stored with its accent, exactly as typed.
    EXPECT_EQ(campo(QStringLiteral("nmLogradouro"), sacramento).toString(), QStringLiteral("Rua Sacraménto"));
}

// A name sharing words with streets of the neighbourhood: a listed one taken in lookup mode
// goes back to the opener and nothing is saved; Esc and the keep button save the typed one.
TEST_P(Logradouros, SimilarStreetsTakeKeepOrCloseAndGoOn)
{
    const int jaguara = rua(QStringLiteral("Rua Barão de Jaguara"), centro_);
    auto tela = abre<TfrmCadLogradouro>(true);
    digita(*tela, QStringLiteral("Rua Barão Geraldo"), centro_);
    {
        // The hook must exist before the save, because it acts on the dialog while tbtGravaClick
        // is still running. The inner block ends its life before the next hook is made, and abriu
        // tells whether the dialog came up at all.
        AoAbrir<TfrmLogradourosSemelhantes> dialogo([](TfrmLogradourosSemelhantes* d) {
            seleciona(d->lsvSemelhantes, QStringLiteral("Rua Barão de Jaguara"));
            d->btnUsarDaListaClick();
        });
        // Cleared first, so that the key found in Coringa afterwards can only come from this save.
        Local->Coringa.clear();
        tela->tbtGravaClick();
        ASSERT_TRUE(dialogo.abriu);
    }
    // The one row is the street inserted at the start. Taking a listed street closes the lookup
    // with mrOk and drops the typed name.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro")), 1);
    EXPECT_EQ(Local->Coringa, QString::number(jaguara));
    EXPECT_EQ(tela->result(), mrOk);

    auto cadastro = abre<TfrmCadLogradouro>();
    digita(*cadastro, QStringLiteral("Rua Barão Geraldo"), centro_);
    {
        AoAbrir<TfrmLogradourosSemelhantes> dialogo(
            [](TfrmLogradourosSemelhantes* d) { tecla(d->lsvSemelhantes, Qt::Key_Escape); });
        cadastro->tbtGravaClick();
        ASSERT_TRUE(dialogo.abriu);
    }
    EXPECT_TRUE(cadastro->isVisible()) << "the dialog's Esc leaves its opener open";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE nmLogradouro = 'Rua Barão Geraldo'")), 1)
        << "closing the dialog goes on with the save";

    digita(*cadastro, QStringLiteral("Avenida Barão de Itapura"), centro_);
    {
        AoAbrir<TfrmLogradourosSemelhantes> dialogo([](TfrmLogradourosSemelhantes* d) {
            // Two streets of Centro now share the word "Barão" with the typed name: "Rua Barão de
            // Jaguara" and the "Rua Barão Geraldo" saved a moment ago. Keeping the typed name
            // makes it the third row counted below.
            EXPECT_EQ(d->lsvSemelhantes->topLevelItemCount(), 2);
            d->btnUsarCadastradoClick();
        });
        cadastro->tbtGravaClick();
        ASSERT_TRUE(dialogo.abriu);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE idBairro = :b"), {{":b", centro_}}), 3);
}

// Opened by the partner registry: no changes, and a contract's address needs a name, a
// neighbourhood or district, and a city. Outside that mode a street may have no neighbourhood.
TEST_P(Logradouros, ContractModeAndChangesRefused)
{
    const int onze = rua(QStringLiteral("Rua Onze"), centro_);
    const int sousas = insere(
        QStringLiteral("INSERT INTO tbgDistrito (nmDistrito, idCidade) VALUES ('Sousas', :c) RETURNING idDistrito"),
        {{":c", campinas_}});
    // Built by hand instead of through abre(), because the switches have to be set before show().
    auto tela = std::make_unique<TfrmCadLogradouro>();
    tela->Secundaria = true;
    tela->Consulta = false;
    tela->Altera = false;
    tela->isCadastroContrato = true;
    tela->show();
    tela->tbtAlteraClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Não é permitido alterar!")});
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
    // The refused change leaves the operation as it was, so the screen can go straight on to the
    // inserts below.
    EXPECT_EQ(tela->Op, TOperacao::b);

    struct Caso {
        QString nome;
        int idBairro;
        int idDistrito;
        QString mensagem;
    };
    // Each case meets the demand of the one before it and fails on the next: first no name, then a
    // name without neighbourhood or district, then a district but no city. The last one shows that
    // a district alone does not supply the city the contract asks for, although its own row has
    // one.
    const QList<Caso> casos = {
        {QString(), centro_, 0, QStringLiteral("O Nome do Logradouro é Obrigatório")},
        {QStringLiteral("Rua Nova"), 0, 0, QStringLiteral("O Bairro Ou Distrito é Obrigatório")},
        {QStringLiteral("Rua Nova"), 0, sousas, QStringLiteral("A Cidade é Obrigatória")},
    };
    for (const Caso& c : casos) {
        exq::test::resetDialogs();
        digita(*tela, c.nome, c.idBairro);
        // Set after digita(), since starting the insert clears the district. The second
        // RetornaDados is needed to bring the fields in line with the new key.
        tela->idDistrito = c.idDistrito;
        tela->RetornaDados();
        tela->tbtGravaClick();
        EXPECT_EQ(dialogs().messages(), QStringList{c.mensagem});
        EXPECT_EQ(tela->Op, TOperacao::i);
    }
    // Only "Rua Onze", inserted directly, is there: none of the three refusals wrote a row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro")), 1);

    // The same street outside contract mode: saved with no neighbourhood, its district kept.
    exq::test::resetDialogs();
    auto comum = abre<TfrmCadLogradouro>();
    digita(*comum, QStringLiteral("Estrada das Cabras"), 0);
    comum->idDistrito = sousas;
    comum->RetornaDados();
    EXPECT_EQ(comum->edtDistrito->text(), QStringLiteral("Sousas"));
    comum->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    // After a save ChaveID holds the key of the new row, which lets the test read back exactly
    // this street.
    const int cabras = comum->ChaveID;
    EXPECT_TRUE(campo(QStringLiteral("idBairro"), cabras).isNull());
    EXPECT_EQ(campo(QStringLiteral("idDistrito"), cabras).toInt(), sousas);
    Q_UNUSED(onze);
}

TEST_P(Logradouros, FourSearches)
{
    rua(QStringLiteral("Rua Barão de Jaguara"), centro_, QStringLiteral("13015-000"));
    rua(QStringLiteral("Avenida Júlio de Mesquita"), cambui_, QStringLiteral("13025-060"));
    // A second neighbourhood called Centro, in a city of another state. A search by neighbourhood
    // must return the streets of both, in city order: Campinas before Uberaba.
    const int outraCidade = bairro(QStringLiteral("Centro"), cidade(QStringLiteral("Uberaba"), mg_));
    rua(QStringLiteral("Rua 100% Certa_x"), outraCidade, QStringLiteral("38010-000"));
    auto tela = abre<TfrmCadLogradouro>();
    EXPECT_EQ(tela->QRY->rowCount(), 3) << "the latest streets before any search";

    struct Caso {
        int item;
        QString texto;
        QStringList nomes;
    };
    // The item is the position in the search box: 0 name, 1 neighbourhood, 2 city, 3 CEP. A name
    // matches anywhere in the text, neighbourhood and city only from the start ("camb" finds
    // Cambuí, "ambu" nothing), and a CEP only when complete. Case and accents do not count. The
    // signs % and _ are plain characters: as a wildcard, "_" would list all three streets instead
    // of one.
    const QList<Caso> casos = {
        {0, QStringLiteral("JAGUA"), {QStringLiteral("Rua Barão de Jaguara")}},
        {0, QStringLiteral("julio de"), {QStringLiteral("Avenida Júlio de Mesquita")}},
        {0, QStringLiteral("100%"), {QStringLiteral("Rua 100% Certa_x")}},
        {0, QStringLiteral("a_x"), {QStringLiteral("Rua 100% Certa_x")}},
        {0, QStringLiteral("_"), {QStringLiteral("Rua 100% Certa_x")}},
        {1, QStringLiteral("camb"), {QStringLiteral("Avenida Júlio de Mesquita")}},
        {1, QStringLiteral("ambu"), {}},
        {1, QStringLiteral("centro"), {QStringLiteral("Rua Barão de Jaguara"), QStringLiteral("Rua 100% Certa_x")}},
        {2, QStringLiteral("uber"), {QStringLiteral("Rua 100% Certa_x")}},
        {2, QStringLiteral("ampinas"), {}},
        {3, QStringLiteral("13025060"), {QStringLiteral("Avenida Júlio de Mesquita")}},
        {3, QStringLiteral("13025"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        localiza(*tela, c.texto, c.item);
        QStringList nomes;
        // Record numbers start at 0. The names are collected in list order, so the comparison
        // checks the order of the rows as well as which rows are there.
        for (int linha = 0; linha < tela->QRY->rowCount(); ++linha) {
            tela->QRY->setRecNo(linha);
            nomes << tela->QRY->FieldByName(QStringLiteral("nmLogradouro")).toString();
        }
        EXPECT_EQ(nomes, c.nomes);
    }
    // The CEP search field takes the mask; the others do not.
    tela->cmbLocalizaPor->setCurrentIndex(3);
    EXPECT_FALSE(tela->EdtTextoLocaliza->inputMask().isEmpty());
    tela->cmbLocalizaPor->setCurrentIndex(0);
    EXPECT_TRUE(tela->EdtTextoLocaliza->inputMask().isEmpty());
    // A masked field keeps the hyphen of its mask as text even when nothing was typed. Left
    // behind, it would be searched for as part of a name.
    EXPECT_TRUE(tela->EdtTextoLocaliza->text().isEmpty());
}

// Each search lists the rows of the plain folded comparison on the whole order, ties included:
// cities of one name in two states, neighbourhoods of one name (one spelt with accents and
// capitals) in one city, streets of one name in each, and a street without a neighbourhood.
TEST_P(Logradouros, SearchesListTheRowsAndOrderOfThePlainComparison)
{
    const int ritaSp = cidade(QStringLiteral("Santa Rita"), sp_);
    const int ritaMg = cidade(QStringLiteral("SANTA RITA"), mg_);
    // Minas Gerais comes twice, so each spelling of a neighbourhood exists there twice and in São
    // Paulo once. That gives 3 x 4 = 12 neighbourhoods with 4 streets each, 48 streets in all.
    // Every neighbourhood has two streets spelt exactly "Rua Um", which only the key can put in
    // order.
    for (int cidadeDaVila : {ritaMg, ritaSp, ritaMg}) {
        for (const QString& nomeDaVila : {QStringLiteral("Vila Nova"), QStringLiteral("VILA NOVA"),
                                          QStringLiteral("Vila Nôva"), QStringLiteral("Vilarejo")}) {
            const int b = bairro(nomeDaVila, cidadeDaVila);
            for (const QString& nomeDaRua : {QStringLiteral("Rua Um"), QStringLiteral("RUA UM"),
                                             QStringLiteral("Rua Úm"), QStringLiteral("Rua Um")})
                rua(nomeDaRua, b);
        }
    }
    // Reachable by its name but by no neighbourhood or city. An inner join in the search would
    // lose it.
    rua(QStringLiteral("Rua Um"), 0);
    rua(QStringLiteral("Rua Um da Vila"), centro_);
    auto tela = abre<TfrmCadLogradouro>();
    struct Caso {
        int item;
        QString texto;
        QString condicao; // the definition, on the folded names
    };
    // Each condition is written with the folded form of the typed text. The first two match all 50
    // streets, the 48 above and the two added after them, so a search is not cut at the 25 rows of
    // the opening list.
    const QList<Caso> casos = {
        {0, QStringLiteral("rua um"), QStringLiteral("fnFold(L.nmLogradouro) LIKE '%rua um%'")},
        {0, QStringLiteral("ua u"), QStringLiteral("fnFold(L.nmLogradouro) LIKE '%ua u%'")},
        {1, QStringLiteral("vila n"), QStringLiteral("fnFold(B.nmBairro) LIKE 'vila n%'")},
        {1, QStringLiteral("VILA"), QStringLiteral("fnFold(B.nmBairro) LIKE 'vila%'")},
        {2, QStringLiteral("santa r"), QStringLiteral("fnFold(C.nmCidade) LIKE 'santa r%'")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        QStringList esperado;
        // The expected rows come from the same database as the list, which also settles where it
        // sorts a street whose city and neighbourhood are NULL. The key as last column makes the
        // order complete, so two runs cannot differ in the ties.
        exq::db::Query todas(
            db(), QStringLiteral("SELECT L.idLogradouro FROM tbgLogradouro L"
                                 " LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro"
                                 " LEFT JOIN tbgCidade C ON C.idCidade = B.idCidade WHERE ") +
                      c.condicao + QStringLiteral(" ORDER BY C.nmCidade, B.nmBairro, L.nmLogradouro, L.idLogradouro"));
        while (todas.next())
            esperado << todas.value(0).toString();
        // Two empty lists would be equal, so a condition that matches nothing must fail here
        // instead of passing.
        ASSERT_FALSE(esperado.isEmpty());
        localiza(*tela, c.texto, c.item);
        QStringList listadas;
        for (int linha = 0; linha < tela->QRY->rowCount(); ++linha) {
            tela->QRY->setRecNo(linha);
            listadas << tela->QRY->FieldByName(QStringLiteral("idLogradouro")).toString();
        }
        EXPECT_EQ(listadas, esperado);
    }
}

// The list opens on the first 25 streets in city, neighbourhood and name order, the same rows
// as sorting every street: with neighbourhoods without streets, neighbourhoods of one name in
// one city (a tie at the 25th), and streets without a neighbourhood.
TEST_P(Logradouros, OpeningListIsTheFirstPageOfTheWholeOrder)
{
    const int sumare = cidade(QStringLiteral("Sumaré"), sp_);
    const int americana = cidade(QStringLiteral("Americana"), sp_);
    rua(QStringLiteral("Estrada Sem Bairro"), 0);
    // Names repeat after 12, so Americana (i from 0 to 14) has "Bairro 00" to "Bairro 02" twice,
    // and Sumaré has "Bairro 03" to "Bairro 05" twice. Americana alone receives 15 avenues and 10
    // streets named "Rua", exactly 25 rows, so the page ends at or next to the border between two
    // cities.
    for (int i = 0; i < 30; ++i) {
        const int b =
            bairro(QStringLiteral("Bairro %1").arg(i % 12, 2, 10, QLatin1Char('0')), i < 15 ? americana : sumare);
        // Thirty neighbourhoods without a street. They make the first neighbourhoods in order
        // differ from the neighbourhoods of the first streets, so a page may not be cut by
        // counting neighbourhoods.
        bairro(QStringLiteral("Vazio %1").arg(i), americana);
        // Every third neighbourhood gets only its avenue. The numbers of the "Rua" names run
        // downwards and the avenue is inserted last although it sorts first, so key order cannot
        // pass for name order.
        if (i % 3 != 0)
            rua(QStringLiteral("Rua %1").arg(29 - i, 2, 10, QLatin1Char('0')), b);
        rua(QStringLiteral("Avenida %1").arg(i, 2, 10, QLatin1Char('0')), b);
    }
    rua(QStringLiteral("Rua do Centro"), centro_);
    // Reads the keys in list order, moving the current record of the screen to the last row on the
    // way.
    auto leLista = [](TfrmCadLogradouro& tela) {
        QStringList nomes;
        for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
            tela.QRY->setRecNo(linha);
            nomes << tela.QRY->FieldByName(QStringLiteral("idLogradouro")).toString();
        }
        return nomes;
    };
    QStringList esperado;
    exq::db::Query todas(db(), QStringLiteral("SELECT L.idLogradouro FROM tbgLogradouro L"
                                              " LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro"
                                              " LEFT JOIN tbgCidade C ON C.idCidade = B.idCidade"
                                              " ORDER BY C.nmCidade, B.nmBairro, L.nmLogradouro, L.idLogradouro"
                                              " LIMIT 25"));
    while (todas.next())
        esperado << todas.value(0).toString();
    auto tela = abre<TfrmCadLogradouro>();
    EXPECT_EQ(leLista(*tela), esperado);

    // With fewer than 25 neighbourhoods holding streets, every street can be listed.
    db().exec(QStringLiteral("DELETE FROM tbgLogradouro WHERE idBairro IS NOT NULL AND idBairro <> :c"),
              {{":c", centro_}});
    auto poucas = abre<TfrmCadLogradouro>();
    // The delete above spares the street without a neighbourhood and the one in Centro. Both must
    // be listed although far fewer than 25 rows remain to fill the page.
    EXPECT_EQ(poucas->QRY->rowCount(), 2);
}

// The neighbourhood and district lookups fill the read-only fields; while changing, the note
// shows and the neighbourhood may not change.
TEST_P(Logradouros, ParentsThroughTheirLookupsAndTheNoteOnUpdate)
{
    auto tela = abre<TfrmCadLogradouro>();
    tela->tbtIncluiClick();
    tela->edtNome->setText(QStringLiteral("Rua Coronel Quirino"));
    // Runs inside the click below, on the real neighbourhood registry opened as a lookup. It
    // chooses the row by key and confirms, which closes that screen and lets the click return.
    AoAbrir<TfrmCadBairro> bairros([this](TfrmCadBairro* b) {
        EXPECT_TRUE(b->Secundaria);
        posiciona(*b, QStringLiteral("idBairro"), cambui_);
        b->btnOKClick();
    });
    tela->btnBairro->click();
    ASSERT_TRUE(bairros.abriu);
    // One chosen key fills four fields: the neighbourhood itself and the city, state and state
    // code that follow from it.
    EXPECT_EQ(tela->edtBairro->text(), QStringLiteral("Cambuí"));
    EXPECT_EQ(tela->edtCidade->text(), QStringLiteral("Campinas"));
    EXPECT_EQ(tela->edtEstado->text(), QStringLiteral("São Paulo"));
    EXPECT_EQ(tela->edtUF->text(), QStringLiteral("SP"));
    tela->tbtGravaClick();
    EXPECT_EQ(campo(QStringLiteral("idBairro"), tela->ChaveID).toInt(), cambui_);

    tela->tbtAlteraClick();
    // isVisibleTo asks about the label relative to the screen, so the answer does not depend on
    // the screen itself being shown.
    EXPECT_TRUE(tela->lblAviso->isVisibleTo(tela.get()));
    EXPECT_EQ(tela->lblAviso->text(), QStringLiteral("(Ao alterar o logradouro não é permitido mudar de bairro)"));
    // isEnabledTo stops at tbsDados: whether that page is itself disabled does not count. This
    // tests the state of the button alone, also after the cancel below, when nothing is being
    // edited.
    EXPECT_FALSE(tela->btnBairro->isEnabledTo(tela->tbsDados));
    EXPECT_TRUE(tela->btnDistrito->isEnabledTo(tela->tbsDados)) << "the district may still change";
    tela->tbtCancelaClick();
    EXPECT_FALSE(tela->lblAviso->isVisibleTo(tela.get()));
    EXPECT_TRUE(tela->btnBairro->isEnabledTo(tela->tbsDados));

    // Inclui after viewing: no neighbourhood, no district.
    tela->tbtIncluiClick();
    // The record viewed before had its neighbourhood and city filled in. A new street must not
    // inherit them, or it would be saved under parents nobody chose.
    EXPECT_EQ(tela->idDistrito, 0);
    EXPECT_TRUE(tela->edtBairro->text().isEmpty());
    EXPECT_TRUE(tela->edtCidade->text().isEmpty());
}

// A street another record keeps as its address is not deleted; a free one is.
TEST_P(Logradouros, DeleteRefusesAStreetInUse)
{
    const int usada = rua(QStringLiteral("Rua do Cemitério"), centro_);
    const int livre = rua(QStringLiteral("Rua Livre"), centro_);
    db().exec(QStringLiteral("INSERT INTO FunCemiterio (nmCemiterio, idLogradouro) VALUES ('Saudade', :l)"),
              {{":l", usada}});
    auto tela = abre<TfrmCadLogradouro>();
    // The same screen handles both streets, the refused one first, so this also shows that a
    // refusal does not block the next delete. The search runs again each time, because the list
    // changes between the two.
    for (int chave : {usada, livre}) {
        localiza(*tela, QStringLiteral("rua"));
        posiciona(*tela, QStringLiteral("idLogradouro"), chave);
        // The answer has to be queued before the click, since the confirmation is asked while
        // tbtExcluiClick runs.
        dialogs().answers.enqueue(mrYes);
        tela->tbtExcluiClick();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE idLogradouro = :id"), {{":id", usada}}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE idLogradouro = :id"), {{":id", livre}}),
              0);
}

// Other screens open the registry by class and read the chosen street back.
TEST_P(Logradouros, LookupHandsTheChosenStreetBack)
{
    const int onze = rua(QStringLiteral("Rua Onze"), centro_);
    // Altera is already false when the hook sees the screen, so the function given to AbreConsulta
    // below ran before the screen was shown.
    AoAbrir<TfrmCadLogradouro> consulta([&](TfrmCadLogradouro* tela) {
        EXPECT_FALSE(tela->Altera);
        posiciona(*tela, QStringLiteral("idLogradouro"), onze);
        tela->btnOKClick();
    });
    const std::optional<int> chave = exq::frames::AbreConsulta<TfrmCadLogradouro>(
        QStringLiteral("TfrmCadLogradouro"), [](TfrmCadLogradouro& tela) { tela.Altera = false; });
    ASSERT_TRUE(consulta.abriu);
    // The key comes back as an optional, which is empty when nothing was chosen.
    EXPECT_EQ(chave, std::optional<int>(onze));
}

// A TEST_P body runs only for the parameters instantiated here. CepRule is a plain TEST and needs
// neither this nor a database.
EXQ_INSTANTIATE_DB_TEST(Logradouros);

} // namespace
