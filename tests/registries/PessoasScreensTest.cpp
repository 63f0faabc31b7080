// The person registries offscreen on both engines, signed in as the first administrator of a
// new database: the natural-person screen's save checks and lists, its lookups and last
// wishes, the company's client-area password, and the doctor and executor person pickers.
#include "core/ScreenRegistry.h"
#include "core/frames/LookupOpener.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "registries/CadastroReferencia.h"
#include "registries/screens/ufrmCadCidade.h"
#include "registries/screens/ufrmCadExecutante.h"
#include "registries/screens/ufrmCadMedico.h"
#include "registries/screens/ufrmCadPessoaFisica.h"
#include "registries/screens/ufrmCadPessoaJuridica.h"
#include "registries/screens/ufrmUltimoDesejo.h"
#include "tests/registries/AoAbrir.h"
#include "tests/registries/PessoasFixture.h"
#include "tests/support/EsperaContagens.h"
#include "tests/support/PlanoSqlite.h"
#include "tests/support/RelayedDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <iostream>
#include <memory>

using exq::test::dialogs;

namespace {

// Works the screens by calling the handlers behind their buttons and then checks the outcome with
// SQL of its own, so that a screen that merely shows the right value does not pass for one that
// stored it.
class PessoasScreens : public PessoasFixture {
protected:
    // Secundaria is set before show(), so the screen opens already knowing how it is used. The
    // caller owns the screen, which goes away with the returned pointer.
    template <class T> std::unique_ptr<T> abre(bool secundaria = false)
    {
        auto tela = std::make_unique<T>();
        tela->Secundaria = secundaria;
        tela->show();
        return tela;
    }
    // Does what a user does to search. The meaning of item depends on the screen: 0 is the name on
    // the natural-person screen and the trade name on the company screen, where 1 is the company
    // name and 2 the CNPJ.
    template <class T> void localiza(T& tela, const QString& texto, int item = 0)
    {
        tela.cmbLocalizaPor->setCurrentIndex(item);
        tela.EdtTextoLocaliza->setText(texto);
        tela.BtnLocalizaClick();
    }
    // Collects one column of the rows read so far, which for a long result is just its first page
    // until LerRestante is called. It moves the list's current row as it goes and leaves it on the
    // first, so a row selected before the call is no longer selected after it.
    template <class T> QStringList nomes(T& tela, const char* campo = "nmPessoa")
    {
        QStringList lista;
        for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
            tela.QRY->setRecNo(linha);
            lista << tela.QRY->FieldByName(QString::fromLatin1(campo)).toString();
        }
        tela.QRY->setRecNo(0);
        return lista;
    }
    // A new person on the screen, with a name: the lists as Inclui left them.
    std::unique_ptr<TfrmCadPessoaFisica> novaPessoa(const QString& nome = QStringLiteral("Nova Pessoa"))
    {
        // The returned screen is in insert mode with the name filled in and the defaults in place,
        // ready to be saved as it stands or spoiled by a test.
        auto tela = abre<TfrmCadPessoaFisica>();
        tela->tbtIncluiClick();
        tela->EdtNmPessoa->setText(nome);
        return tela;
    }
    // Compares the name exactly, so a name stored with blanks around it would not be found; the
    // tests use this to show that the screen trims.
    int idDe(const QString& nome)
    {
        return valor(QStringLiteral("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = :n"), {{":n", nome}}).toInt();
    }
    // The column's name is put into the SQL text because an identifier cannot be bound. Callers
    // pass fixed names from the tests, not typed text.
    QVariant colunaDe(const QString& coluna, int id)
    {
        return valor(QStringLiteral("SELECT %1 FROM vwPessoa WHERE idPessoa = :id").arg(coluna), {{":id", id}});
    }
};

// Checks the rights first and then their effect: each screen opens outside its read-only mode and
// with the include button enabled.
TEST_P(PessoasScreens, FirstAdministratorHoldsEveryCodeTheScreensUse)
{
    for (qint64 codigo : {102022000, 102022001, 102022002, 102022005, 102023000, 102023001, 102023002, 102023005,
                          102034000, 102040501, 102040502, 102040505, 102040400, 102040500})
        EXPECT_TRUE(Local->TemDireito(codigo)) << codigo;
    for (const char* classe : {"TfrmCadPessoaFisica", "TfrmCadPessoaJuridica", "TfrmCadMedico", "TfrmCadExecutante"}) {
        SCOPED_TRACE(classe);
        // Created from the class name as text, so the test also shows that each of these names is
        // registered.
        std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QString::fromLatin1(classe)));
        ASSERT_TRUE(tela);
        tela->show();
        // Consulta and tbtInclui belong to this class and not to the plain screen that the
        // registry hands back, hence the cast.
        auto* cadastro = dynamic_cast<TfrmCad_SP*>(tela.get());
        ASSERT_TRUE(cadastro);
        EXPECT_FALSE(cadastro->Consulta);
        EXPECT_TRUE(cadastro->tbtInclui->isEnabled());
    }
}

// One refusal: preenche spoils a form that could otherwise be saved, mensagem is the text
// expected, and foco is the object name of the field that must take the focus.
struct Verificacao {
    const char* caso;
    std::function<void(TfrmCadPessoaFisica&)> preenche;
    const char* mensagem;
    const char* foco;
};

// Each refusal in the order the screen checks, with the field that takes the focus; nothing
// is written.
TEST_P(PessoasScreens, SaveChecksRefuseInOrderAndWriteNothing)
{
    // Makes 15 March 2026 today. That puts 16/03/2026 in the future for the refusal below and lets
    // 15/03/2026 pass at the end.
    db().pinClock(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    const Verificacao casos[] = {
        {"name", [](TfrmCadPessoaFisica& t) { t.EdtNmPessoa->setText(QStringLiteral("   ")); }, "O Nome é Obrigatório!",
         "EdtNmPessoa"},
        {"gender",
         [](TfrmCadPessoaFisica& t) {
             // Two faults at once, no gender and a wrong CPF. The expected message is the one
             // about the gender, which shows that it is checked before the CPF.
             t.cbbGenero->clear();
             // The valid number ends in 25. Ending in 24 it has the right length but a wrong
             // second check digit.
             t.EdtCdCPF->setTexto(QStringLiteral("52998224724"));
         },
         "O Gênero é Obrigatório!", "cbbGenero"},
        {"invalid CPF", [](TfrmCadPessoaFisica& t) { t.EdtCdCPF->setTexto(QStringLiteral("52998224724")); },
         "ATENÇÃO! O número do CPF é inválido!", "EdtCdCPF"},
        {"incomplete CPF", [](TfrmCadPessoaFisica& t) { t.EdtCdCPF->setTexto(QStringLiteral("529982")); },
         "ATENÇÃO! O número do CPF é inválido!", "EdtCdCPF"},
        {"mandatory CPF", [](TfrmCadPessoaFisica& t) { t.flCPFObrigatorio = true; },
         "O CPF é Obrigatório E/OU foi Informado Errado!", "EdtCdCPF"},
        {"birth date", [](TfrmCadPessoaFisica& t) { t.EdtDtNascimento->setTexto(QStringLiteral("31/02/1990")); },
         "A data de Nascimento digitada acima é inválida!", "EdtDtNascimento"},
        {"future birth date",
         [](TfrmCadPessoaFisica& t) {
             // A date one day ahead, together with an impossible date of death. The complaint must
             // be about the birth, which is checked first.
             t.EdtDtNascimento->setTexto(QStringLiteral("16/03/2026"));
             t.EdtDtFalecimento->setTexto(QStringLiteral("99/99/9999"));
         },
         "A data de Nascimento Não pode ser uma Data Futura!", "EdtDtNascimento"},
        {"death date", [](TfrmCadPessoaFisica& t) { t.EdtDtFalecimento->setTexto(QStringLiteral("12/13/2020")); },
         "A data de Falecimento digitada acima é inválida!", "EdtDtFalecimento"},
        {"SMS of ten digits", [](TfrmCadPessoaFisica& t) { t.EdtCdFoneSMS->setTexto(QStringLiteral("6799999999")); },
         "Celular Contato SMS Preenchido Incompleto!", "EdtCdFoneSMS"},
        {"SMS of one digit", [](TfrmCadPessoaFisica& t) { t.EdtCdFoneSMS->setTexto(QStringLiteral("6")); },
         "Celular Contato SMS Preenchido Incompleto!", "EdtCdFoneSMS"},
        {"e-mail", [](TfrmCadPessoaFisica& t) { t.EdtDsEmail->setText(QStringLiteral(" ana@@exemplo ")); },
         "O E-mail digitado não é válido!", "EdtDsEmail"},
    };
    // Counted before the cases because a new database already holds a person, the administrator.
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa"));
    for (const Verificacao& c : casos) {
        SCOPED_TRACE(c.caso);
        // Starts each case with no dialogs recorded, so that the count of one below belongs to
        // this case.
        exq::test::resetDialogs();
        auto tela = novaPessoa();
        c.preenche(*tela);
        tela->tbtGravaClick();
        // Exactly one dialog: the screen stops at the first fault and does not go on to report the
        // others.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(dialogs().shown.first().icon, exq::DialogService::Icon::Information);
        // Still in insert mode, so that the user can correct the field and save again without
        // typing everything anew.
        EXPECT_EQ(tela->Op, TOperacao::i);
        // Asks the screen which child would have the focus. Unlike hasFocus(), this answer does
        // not depend on the window being the active one.
        EXPECT_EQ(tela->focusWidget() ? tela->focusWidget()->objectName() : QString(), QString::fromLatin1(c.foco));
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa")), antes);

    // What passes: today's birth date, eleven SMS digits, a valid CPF and e-mail.
    exq::test::resetDialogs();
    // The blanks around the name and the e-mail are there on purpose: the look-up by exact name
    // and the comparison of the e-mail below succeed only if the screen trims both.
    auto tela = novaPessoa(QStringLiteral("  Carla Souza  "));
    tela->EdtDtNascimento->setTexto(QStringLiteral("15/03/2026"));
    tela->EdtCdFoneSMS->setTexto(QStringLiteral("67999998888"));
    tela->EdtCdCPF->setTexto(QStringLiteral("52998224725"));
    tela->EdtDsEmail->setText(QStringLiteral(" carla@exemplo.com.br "));
    // The same flag that caused a refusal above; with a valid CPF in the field it must raise
    // nothing.
    tela->flCPFObrigatorio = true;
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    const int id = idDe(QStringLiteral("Carla Souza"));
    ASSERT_GT(id, 0);
    // After the insert the screen holds the key of the new row, so a later edit addresses that
    // row.
    EXPECT_EQ(tela->ChaveID, id);
    EXPECT_EQ(colunaDe(QStringLiteral("cdFoneSMS"), id).toString(), QStringLiteral("67999998888"));
    EXPECT_EQ(colunaDe(QStringLiteral("cdCPF"), id).toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(colunaDe(QStringLiteral("dsEmail"), id).toString(), QStringLiteral("carla@exemplo.com.br"));
    EXPECT_EQ(exq::db::asDate(colunaDe(QStringLiteral("dtNascimento"), id)), QDate(2026, 3, 15));
    db().unpinClock();
}

TEST_P(PessoasScreens, NewPersonWithUntouchedListsSavesGenderOneAndNulls)
{
    insere(QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('Casado') RETURNING idEstadoCivil"));
    // Recorded after 'Casado' yet expected as the first row of the list, which tells a list
    // ordered by name from one ordered by key.
    const int primeiro = insere(
        QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('Amasiado') RETURNING idEstadoCivil"));
    insere(QStringLiteral("INSERT INTO TbgProfissao (nmProfissao) VALUES ('Advogado') RETURNING idProfissao"));
    insere(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) VALUES ('Católica') RETURNING idReligiao"));
    insere(QStringLiteral("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES ('Idade') "
                          "RETURNING idTipoAposentadoria"));

    // Opened after the rows were recorded, so its lists have real entries. A list that fell on its
    // first row by mistake would then save a key and not Null.
    auto tela = novaPessoa(QStringLiteral("Sem Listas"));
    EXPECT_EQ(tela->cbbGenero->Chave().toInt(), 1);
    EXPECT_EQ(tela->cbbEstado->currentText(), QStringLiteral("---"));
    EXPECT_EQ(tela->cbbCidade->currentText(), QStringLiteral("-- NÃO DEFINIDA -"));
    EXPECT_EQ(tela->cbbTipoAposentadoria->currentText(), QStringLiteral("-- SELECIONE UM TIPO --"));
    // Disabled because no profession is chosen yet, and so none that is a retirement.
    EXPECT_FALSE(tela->cbbTipoAposentadoria->isEnabled());
    tela->tbtGravaClick();
    const int id = idDe(QStringLiteral("Sem Listas"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(colunaDe(QStringLiteral("idGenero"), id).toInt(), 1);
    // A list left on its empty entry, or a field left blank, must reach the table as Null, not as
    // 0, an empty text or the key of some row.
    for (const char* coluna : {"idEstadoCivil", "idProfissao", "idReligiao", "idTipoAposentadoria",
                               "idCidadeNascimento", "cdCPF", "dtNascimento", "dtFalecimento", "dsNomeSocial"})
        EXPECT_TRUE(exq::db::isNull(colunaDe(QString::fromLatin1(coluna), id))) << coluna;

    // The first real row of a list is a value like any other.
    auto outra = novaPessoa(QStringLiteral("Primeira Linha"));
    // Index 0 is the empty entry, so index 1 is the first real row.
    outra->cbbEstadoCivil->setCurrentIndex(1);
    EXPECT_EQ(outra->cbbEstadoCivil->Chave().toInt(), primeiro);
    outra->tbtGravaClick();
    EXPECT_EQ(colunaDe(QStringLiteral("idEstadoCivil"), idDe(QStringLiteral("Primeira Linha"))).toInt(), primeiro);

    // Edited back to the empty entry, it is saved as Null again.
    outra->tbtAlteraClick();
    EXPECT_EQ(outra->cbbEstadoCivil->Chave().toInt(), primeiro);
    // Going back to the empty entry has to overwrite the stored key. A save that passed over empty
    // lists would leave the old marital status in place.
    outra->cbbEstadoCivil->setCurrentIndex(0);
    outra->tbtGravaClick();
    EXPECT_TRUE(exq::db::isNull(colunaDe(QStringLiteral("idEstadoCivil"), idDe(QStringLiteral("Primeira Linha")))));
}

TEST_P(PessoasScreens, RetirementTypeOnlyForAProfessionThatIsARetirement)
{
    // The profession is recorded with nothing but its name, so the name is what the screen has to
    // recognise a retirement by.
    const int aposentado = insere(
        QStringLiteral("INSERT INTO TbgProfissao (nmProfissao) VALUES ('APOSENTADO RURAL') RETURNING idProfissao"));
    insere(QStringLiteral("INSERT INTO TbgProfissao (nmProfissao) VALUES ('Pedreiro') RETURNING idProfissao"));
    const int tipo = insere(QStringLiteral("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES "
                                           "('Invalidez') RETURNING idTipoAposentadoria"));
    auto tela = novaPessoa(QStringLiteral("Aposentada"));
    tela->cbbProfissao->setChave(aposentado);
    EXPECT_TRUE(tela->cbbTipoAposentadoria->isEnabled());
    tela->cbbTipoAposentadoria->setChave(tipo);
    // Moves to a profession that is not a retirement while a type is chosen, the case in which a
    // type could be left behind.
    tela->cbbProfissao->setCurrentIndex(tela->cbbProfissao->findText(QStringLiteral("Pedreiro")));
    EXPECT_FALSE(tela->cbbTipoAposentadoria->isEnabled());
    // Disabling the list is not enough: the chosen type must be emptied too, or it would be saved
    // unseen with a profession it does not fit.
    EXPECT_TRUE(exq::db::isNull(tela->cbbTipoAposentadoria->Chave()));
    // The profession comes first again, because choosing it is what opens the list of types.
    tela->cbbProfissao->setChave(aposentado);
    tela->cbbTipoAposentadoria->setChave(tipo);
    tela->tbtGravaClick();
    const int id = idDe(QStringLiteral("Aposentada"));
    EXPECT_EQ(colunaDe(QStringLiteral("idTipoAposentadoria"), id).toInt(), tipo);

    // Shown again, the list is enabled and on the stored type.
    tela->tbtAlteraClick();
    // Filling the screen from a stored person must set the profession before the type. In the
    // other order the change of profession could disable or empty the type just shown.
    EXPECT_TRUE(tela->cbbTipoAposentadoria->isEnabled());
    EXPECT_EQ(tela->cbbTipoAposentadoria->Chave().toInt(), tipo);
}

TEST_P(PessoasScreens, ListShowsOnlyNaturalPersonsLocatesOnceAndSearches)
{
    const int ana = pessoaFisica(QStringLiteral("Ana D'Ávila"), QStringLiteral("52998224725"),
                                 {{"@cdRG", "MG-123"}, {"@dsNomeSocial", "Aninha"}, {"@cdTelefones", "3333-4444"}});
    pessoaFisica(QStringLiteral("Bruno Costa"));
    pessoaJuridica(QStringLiteral("Ávila Funerária"), QStringLiteral("Ávila Serviços Ltda"));

    // Built by hand and not through abre, because the key to locate must be set before show(),
    // which fills the list.
    auto tela = std::make_unique<TfrmCadPessoaFisica>();
    tela->Secundaria = true;
    tela->ChaveID = ana;
    tela->LocalizaID = true;
    tela->show();
    EXPECT_EQ(nomes(*tela), QStringList{QStringLiteral("Ana D'Ávila")});
    // The request to locate by key is used up by the first opening. Were it still set, the
    // searches below would keep to this one person.
    EXPECT_FALSE(tela->LocalizaID);
    // The CPF shows with its dots, as it is written.
    const int cpf = tela->QRY->columnOf(QStringLiteral("cdCPF"));
    ASSERT_GE(cpf, 0);
    // Asks the model for what it displays. The stored value remains the bare digits passed in
    // above.
    EXPECT_EQ(tela->QRY->index(0, cpf).data().toString(), QStringLiteral("529.982.247-25"));

    // Items 0 to 4 are the name, social name, telephones, RG and CPF. A part is enough for the
    // first three, as with "ninh" in "Aninha", but the RG must be whole: "MG-123" is found and
    // "MG-12" is not. The CPF may be typed with its punctuation.
    const struct {
        const char* texto;
        int item;
        QStringList esperado;
    } buscas[] = {
        {"d'avila", 0, {QStringLiteral("Ana D'Ávila")}},
        {"ÁVILA", 0, {QStringLiteral("Ana D'Ávila")}},
        {"a", 0, {QStringLiteral("Ana D'Ávila"), QStringLiteral("ADMINISTRADOR"), QStringLiteral("Bruno Costa")}},
        {"funerária", 0, {}},
        {"ninh", 1, {QStringLiteral("Ana D'Ávila")}},
        {"44", 2, {QStringLiteral("Ana D'Ávila")}},
        {"MG-123", 3, {QStringLiteral("Ana D'Ávila")}},
        {"MG-12", 3, {}},
        {"529.982.247-25", 4, {QStringLiteral("Ana D'Ávila")}},
        {"%", 0, {}},
    };
    for (const auto& b : buscas) {
        SCOPED_TRACE(b.texto);
        localiza(*tela, QString::fromUtf8(b.texto), b.item);
        QStringList achados = nomes(*tela);
        // Taken out of both sides, so the comparison does not depend on where this name sorts
        // among the others.
        achados.removeAll(QStringLiteral("ADMINISTRADOR")); // the signed-in administrator
        QStringList esperado = b.esperado;
        esperado.removeAll(QStringLiteral("ADMINISTRADOR"));
        EXPECT_EQ(achados, esperado);
    }
    // The lookup hands the chosen row back, its list still on it.
    localiza(*tela, QStringLiteral("bruno"));
    // A double click chooses the row, as this screen was opened as a lookup. The key goes to
    // Local->Coringa, and the list must stay on that row for whoever reads more columns from it.
    tela->dbgDblClick();
    EXPECT_EQ(Local->Coringa.toInt(), idDe(QStringLiteral("Bruno Costa")));
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("nmPessoa")).toString(), QStringLiteral("Bruno Costa"));
}

// Two common words side by side are read by the keys of the rows holding them first (on
// PostgreSQL); the lists show the same rows in the same order as the plain comparison, their
// first page and the rest after it, with names repeated across the page's end.
TEST_P(PessoasScreens, SearchesOfSeveralCommonWordsListTheComparisonsRowsInOrder)
{
    // Four first names and four surnames that fold into one another or nearly do: "Márcia" gives
    // "marcia", which must not count as "maria", and "da Silva" puts a word between the two
    // searched ones.
    const char* const primeiros[] = {"Maria", "MARIA", "Márcia", "Ana Maria"};
    const char* const sobrenomes[] = {"Silva", "Sílva Costa", "Souza", "da Silva"};
    // i % 4 picks the first name and (i / 4) % 4 the surname, so the 16 pairs come up 20 times
    // each. With i = 17 that is "MARIA" and "Silva", and 17 % 7 adds a 3: "MARIA Silva 3". A third
    // of the persons get no number, which yields many equal names.
    for (int i = 0; i < 320; ++i) {
        const QString nome = QStringLiteral("%1 %2").arg(QString::fromUtf8(primeiros[i % 4]),
                                                         QString::fromUtf8(sobrenomes[(i / 4) % 4]));
        pessoaFisica(i % 3 == 0 ? nome : nome + QStringLiteral(" %1").arg(i % 7));
        // A company under the same name for every person, so the search of natural persons has as
        // many wrong rows to leave out.
        pessoaJuridica(nome + QStringLiteral(" Ltda"), QStringLiteral("Razão ") + nome);
    }
    // Gives the reference result: the keys from a plain comparison of the folded name, without the
    // index and without pages.
    const auto esperadas = [&](const QString& consulta) {
        QStringList ids;
        exq::db::Query q(db(), consulta);
        while (q.next())
            ids << q.value("idPessoa").toString();
        return ids;
    };
    const struct {
        const char* texto;
        int item;
        const char* consulta;
    } casos[] = {
        {"maria silva", 0,
         "SELECT idPessoa FROM vwPessoa WHERE flPessoaFisica = 1 AND fnFold(nmPessoa) LIKE '%maria silva%' "
         "ORDER BY nmPessoaOriginal, idPessoa"},
        {"MARIA SÍLVA COSTA", 0,
         "SELECT idPessoa FROM vwPessoa WHERE flPessoaFisica = 1 AND fnFold(nmPessoa) LIKE '%maria silva costa%' "
         "ORDER BY nmPessoaOriginal, idPessoa"},
        {"maria da silva", 0,
         "SELECT idPessoa FROM vwPessoa WHERE flPessoaFisica = 1 AND fnFold(nmPessoa) LIKE '%maria da silva%' "
         "ORDER BY nmPessoaOriginal, idPessoa"},
    };
    auto tela = abre<TfrmCadPessoaFisica>();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QStringList todas = esperadas(QString::fromUtf8(caso.consulta));
        // The case needs more than one page. Six of the 16 pairs hold "maria silva", which makes
        // 120 persons; "maria silva costa" and "maria da silva" are each held by three pairs,
        // which makes 60.
        ASSERT_GT(todas.size(), TQueryLista::PrimeiraPagina);
        localiza(*tela, QString::fromUtf8(caso.texto), caso.item);
        // Keys are compared and not names, because equal names would hide rows swapped or repeated
        // where the page ends.
        EXPECT_EQ(nomes(*tela, "idPessoa"), todas.mid(0, TQueryLista::PrimeiraPagina));
        // Reads what follows the first page. The whole list must then equal the reference, with no
        // row lost or doubled at the join.
        tela->QRY->LerRestante();
        EXPECT_EQ(nomes(*tela, "idPessoa"), todas);
        EXPECT_EQ(tela->QRY->RecordCount(), todas.size());
    }
    // The second case searches the company name while the list stays in trade-name order. "Razão
    // Ana Maria Silva" does not match, since another word stands after "razao", which leaves four
    // pairs, or 80 companies.
    const struct {
        const char* texto;
        int item;
        const char* condicao;
    } empresas[] = {
        {"maria silva", 0, "fnFold(P.nmPessoa) LIKE '%maria silva%'"},
        {"razao maria silva", 1, "fnFold(J.nmRazaoSocial) LIKE '%razao maria silva%'"},
    };
    auto telaDeEmpresas = abre<TfrmCadPessoaJuridica>();
    for (const auto& caso : empresas) {
        SCOPED_TRACE(caso.texto);
        const QStringList todas = esperadas(
            QStringLiteral("SELECT P.idPessoa FROM tbgPessoa P JOIN tbgPessoaJuridica J ON J.idPessoa = P.idPessoa "
                           "WHERE P.flPessoaFisica = 0 AND %1 ORDER BY P.nmPessoa, P.idPessoa")
                .arg(QString::fromUtf8(caso.condicao)));
        ASSERT_GT(todas.size(), TQueryLista::PrimeiraPagina);
        localiza(*telaDeEmpresas, QString::fromUtf8(caso.texto), caso.item);
        telaDeEmpresas->QRY->LerRestante();
        EXPECT_EQ(nomes(*telaDeEmpresas, "idPessoa"), todas);
    }
}

// A name held by more natural persons than the list shows: the label counts every one of them,
// read through the name's search index, and neither the companies nor the persons whose name
// holds only part of the text.
TEST_P(PessoasScreens, ASearchBeyondTheCapCountsEveryNaturalPersonWhoseNameHoldsTheText)
{
    // Just beyond what the list will show, so the total cannot be had by counting the rows read.
    constexpr int kMarias = TQueryLista::LimiteMaximo + 7;
    {
        // One transaction around all the inserts, which spares a commit for each. It must be
        // committed explicitly: left to go out of scope, it would be rolled back.
        exq::db::Transaction tx(db());
        for (int i = 0; i < kMarias; ++i)
            pessoaFisica(
                QStringLiteral("%1 Sílva %2").arg(i % 2 ? QStringLiteral("Maria") : QStringLiteral("MARIA")).arg(i));
        pessoaFisica(QStringLiteral("Maria Silvana"));
        // Holds both words but not side by side, so it counts for "silva" and "souza silva" and
        // not for "maria silva".
        pessoaFisica(QStringLiteral("Maria Souza Silva"));
        // Matches by both its names and must still be left out of the count, as it is not a
        // natural person.
        pessoaJuridica(QStringLiteral("Maria Silva Funerária"), QStringLiteral("Maria Silva Ltda"));
        tx.commit();
    }
    // In the second case the text ends in "1", so it matches the numbers beginning with 1: 1
    // itself, 10 to 19, 100 to 199, and 1000 up to kMarias - 1. That sum is right while kMarias
    // lies between 1000 and 2000; a cap outside that range needs another formula.
    const struct {
        const char* texto;
        int total;
    } casos[] = {
        {"maria silva", kMarias + 1},                       // "Maria Silvana" holds it too
        {"MARIA SÍLVA 1", 1 + 10 + 100 + (kMarias - 1000)}, // 1, 1x, 1xx, 1xxx
        {"silva", kMarias + 2},
        {"souza silva", 1},
    };
    auto tela = abre<TfrmCadPessoaFisica>();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        localiza(*tela, QString::fromUtf8(caso.texto));
        // The total is counted apart from the list and arrives later, so the label is read only
        // once the counts are in.
        exq::test::EsperaContagens();
        EXPECT_EQ(tela->lblQtdResultado->text(), QStringLiteral("Qtd.: %1").arg(caso.total));
        // The record count gives the full total as well, although the list holds fewer rows than
        // that.
        EXPECT_EQ(tela->QRY->RecordCount(), caso.total);
    }
}

TEST_P(PessoasScreens, OpenerPreparesTheScreenAndReadsTheChosenRow)
{
    const int ana = pessoaFisica(QStringLiteral("Ana Lima"));
    QString nome;
    // Has to stand ready before AbreConsulta is called, because that call returns only when the
    // screen has closed. What is written here runs while the screen is open.
    AoAbrir<TfrmCadPessoaFisica> escolhe([](TfrmCadPessoaFisica* tela) {
        // Shows that the preparation took effect before the list opened: the name field is
        // disabled, and the list holds the one person asked for.
        EXPECT_FALSE(tela->EdtNmPessoa->isEnabled());
        EXPECT_EQ(tela->QRY->rowCount(), 1);
        tela->btnOKClick();
    });
    // The first function prepares the screen before it opens, and the last reads from the chosen
    // row while the screen still exists. What comes back is the key alone, so any other column has
    // to be copied out there.
    const std::optional<int> chave = exq::frames::AbreConsulta<TfrmCadPessoaFisica>(
        QStringLiteral("TfrmCadPessoaFisica"),
        [&](TfrmCadPessoaFisica& tela) {
            tela.ChaveID = ana;
            tela.LocalizaID = true;
            for (QWidget* campo : {static_cast<QWidget*>(tela.EdtNmPessoa), static_cast<QWidget*>(tela.EdtCdCPF),
                                   static_cast<QWidget*>(tela.EdtCdRG), static_cast<QWidget*>(tela.EdtDtFalecimento)})
                campo->setEnabled(false);
        },
        {}, [&](TfrmCadPessoaFisica& tela) { nome = tela.QRY->FieldByName(QStringLiteral("nmPessoa")).toString(); });
    EXPECT_TRUE(escolhe.abriu);
    ASSERT_TRUE(chave);
    EXPECT_EQ(*chave, ana);
    EXPECT_EQ(nome, QStringLiteral("Ana Lima"));

    // Opened to include: the new person comes back as soon as it is saved; with the name
    // disabled the focus starts on the gender.
    AoAbrir<TfrmCadPessoaFisica> inclui([](TfrmCadPessoaFisica* tela) {
        // Insert mode from the start, without a click on include: the Inclui flag set by the
        // preparation below brings it about.
        EXPECT_EQ(tela->Op, TOperacao::i);
        tela->EdtNmPessoa->setText(QStringLiteral("Recém Incluída"));
        // Needed because the preparation makes the CPF mandatory; without a valid one the save
        // would be refused and the screen would stay open.
        tela->EdtCdCPF->setTexto(QStringLiteral("52998224725"));
        tela->tbtGravaClick();
    });
    const std::optional<int> nova = exq::frames::AbreConsulta<TfrmCadPessoaFisica>(
        QStringLiteral("TfrmCadPessoaFisica"), [](TfrmCadPessoaFisica& tela) {
            tela.Inclui = true;
            tela.flCPFObrigatorio = true;
        });
    ASSERT_TRUE(nova);
    // Compared with a fresh look-up by name, to make sure that the returned key is that of the row
    // just recorded.
    EXPECT_EQ(*nova, idDe(QStringLiteral("Recém Incluída")));
}

TEST_P(PessoasScreens, CpfWarningsLeaveOutThePersonBeingEdited)
{
    const int ana = pessoaFisica(QStringLiteral("Ana"), QStringLiteral("52998224725"));
    auto tela = abre<TfrmCadPessoaFisica>();
    tela->ChaveID = ana;
    localiza(*tela, QStringLiteral("Ana"));
    tela->tbtAlteraClick();
    ASSERT_EQ(tela->Op, TOperacao::u);
    // Calls the check that runs on leaving the field. The CPF is in the database, but under the
    // person being edited, so there is nothing to warn about.
    tela->EdtCdCPFExit();
    EXPECT_TRUE(dialogs().messages().isEmpty());

    tela->tbtCancelaClick();
    // In insert mode no person is being edited any more, so the same CPF now belongs to somebody
    // else and must raise the warning.
    tela->tbtIncluiClick();
    tela->EdtCdCPF->setTexto(QStringLiteral("52998224725"));
    tela->EdtCdCPFExit();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("Este CPF já existe no Sistema!")));
    EXPECT_EQ(tela->EdtCdCPF->Texto(), QStringLiteral("52998224725")) << "a warning only";

    // A wrong check digit is treated more strictly than a duplicate: the field is emptied after
    // the message, whereas the duplicate above was left in place.
    tela->EdtCdCPF->setTexto(QStringLiteral("52998224724"));
    tela->EdtCdCPFExit();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ATENÇÃO! O número do CPF é inválido!"));
    EXPECT_TRUE(tela->EdtCdCPF->Vazio());
}

// A document typed and saved with the cursor still in its field: the save closes the data tab,
// the field loses the focus and its leave check runs. The person just saved is no duplicate of
// itself; a document another person holds still warns while it is typed.
TEST_P(PessoasScreens, DocumentSavedWithTheCursorInItsFieldIsNoDuplicateOfItself)
{
    // These two hold the documents that are typed later as true duplicates, to show that the check
    // still works when it should.
    pessoaFisica(QStringLiteral("Outra"), QStringLiteral("11144477735"));
    pessoaJuridica(QStringLiteral("Outra SA"), QStringLiteral("Outra SA"), QStringLiteral("11222333000181"));
    // Types with real key events in an active window. Focus moves, and with them the check on
    // leaving the field, are delivered as they are for a user only when the window is active; the
    // two expectations make sure of that first.
    auto digitaNoCampo = [](QWidget& tela, exq::MaskedEdit* campo, const QString& digitos) {
        tela.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&tela));
        campo->setFocus();
        EXPECT_TRUE(campo->hasFocus());
        campo->clear();
        QTest::keyClicks(campo, digitos);
    };

    {
        SCOPED_TRACE("natural person");
        auto tela = novaPessoa(QStringLiteral("Carla Souza"));
        digitaNoCampo(*tela, tela->EdtCdCPF, QStringLiteral("52998224725"));
        // The risky moment: the row is written first, then the data tab closes and the field is
        // left. By then the CPF is in the database, under the person just saved.
        tela->tbtGravaClick();
        EXPECT_GT(idDe(QStringLiteral("Carla Souza")), 0);
        EXPECT_EQ(tela->Op, TOperacao::b);
        // Proves that the field was left, and so that its check had the chance to run. Without
        // this the empty list of messages below would show nothing.
        EXPECT_FALSE(tela->EdtCdCPF->hasFocus());
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

        // Edited and saved again the same way.
        tela->tbtAlteraClick();
        digitaNoCampo(*tela, tela->EdtCdCPF, QStringLiteral("52998224725"));
        tela->tbtGravaClick();
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

        tela->tbtIncluiClick();
        tela->EdtNmPessoa->setText(QStringLiteral("Repetida"));
        digitaNoCampo(*tela, tela->EdtCdCPF, QStringLiteral("11144477735"));
        // Moving to another field is what triggers the check here, before any save.
        tela->EdtNmPessoa->setFocus();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("Este CPF já existe no Sistema!")));
    }
    {
        SCOPED_TRACE("company");
        // The duplicate warning from the block above is still recorded and would spoil the checks
        // for silence below.
        exq::test::resetDialogs();
        auto tela = abre<TfrmCadPessoaJuridica>();
        tela->tbtIncluiClick();
        tela->EdtNmPessoa->setText(QStringLiteral("Beta"));
        tela->EdtNmRazaoSocial->setText(QStringLiteral("Beta SA"));
        digitaNoCampo(*tela, tela->EdtCdCNPJ, QStringLiteral("11444777000161"));
        tela->tbtGravaClick();
        // The company must have been stored, or the silence checked below could come from a save
        // that did not happen.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vwPessoa WHERE cdCNPJ = '11444777000161'")), 1);
        EXPECT_EQ(tela->Op, TOperacao::b);
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

        tela->tbtIncluiClick();
        digitaNoCampo(*tela, tela->EdtCdCNPJ, QStringLiteral("11222333000181"));
        tela->EdtNmPessoa->setFocus();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("Este CNPJ já existe no Sistema!")));
    }
}

TEST_P(PessoasScreens, BirthCityChosenThroughTheCityLookup)
{
    // The state and its city are recorded before the screen opens, so both are there when its
    // lists are filled.
    const int ms = insere(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, flHomologado, idRegiao) "
                                         "VALUES ('MS', 'Mato Grosso do Sul', 1, 5) RETURNING idEstado"));
    const int campoGrande = insere(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES "
                                                  "('Campo Grande', :e) RETURNING idCidade"),
                                   {{":e", ms}});
    auto tela = novaPessoa(QStringLiteral("Natural de Campo Grande"));
    // The city screen opens during the click on btnCidade, so its search and its OK have to be
    // arranged beforehand.
    AoAbrir<TfrmCadCidade> cidade([&](TfrmCadCidade* cidades) {
        cidades->cmbLocalizaPor->setCurrentIndex(0);
        cidades->EdtTextoLocaliza->setText(QStringLiteral("campo"));
        cidades->BtnLocalizaClick();
        cidades->btnOKClick();
    });
    tela->btnCidade->click();
    EXPECT_TRUE(cidade.abriu);
    // The lookup returns a city; the screen has to find its state, set it first and then choose
    // the city among that state's cities.
    EXPECT_EQ(tela->cbbEstado->Chave().toInt(), ms);
    EXPECT_EQ(tela->cbbCidade->Chave().toInt(), campoGrande);
    tela->tbtGravaClick();
    const int id = idDe(QStringLiteral("Natural de Campo Grande"));
    EXPECT_EQ(colunaDe(QStringLiteral("idCidadeNascimento"), id).toInt(), campoGrande);

    // Shown again, the state and the city come back from the city alone.
    tela->tbtAlteraClick();
    // The insert stored idCidadeNascimento alone, so the state shown here is worked out from the
    // city.
    EXPECT_EQ(tela->cbbEstado->currentText(), QStringLiteral("MS"));
    EXPECT_EQ(tela->cbbCidade->currentText(), QStringLiteral("Campo Grande"));
    // A state chosen by hand starts its city list on "-- NÃO DEFINIDA -".
    tela->cbbEstado->setCurrentIndex(0);
    // The list was moved to index 0 first, so that setting the state is a real change. The city
    // must then start undefined and not keep Campo Grande.
    tela->cbbEstado->setChave(ms);
    EXPECT_EQ(tela->cbbCidade->currentText(), QStringLiteral("-- NÃO DEFINIDA -"));
}

// The lists are read once a session, yet a row the program adds or renames shows on the next
// screen opened, and a new birth city's state with it.
TEST_P(PessoasScreens, ListsKeptForTheSessionShowWhatTheProgramWrites)
{
    // Looks for the text among the list's entries; findText answers -1 when there is none.
    const auto tem = [](const QComboBox* lista, const char* texto) {
        return lista->findText(QString::fromUtf8(texto)) >= 0;
    };
    // Opening a first screen is what reads the session's lists, and the two checks confirm that
    // the new rows were not in them. Without this step the second screen would read everything for
    // the first time and prove nothing.
    auto tela = abre<TfrmCadPessoaFisica>();
    EXPECT_FALSE(tem(tela->cbbReligiao, "ESPIRITA"));
    EXPECT_FALSE(tem(tela->cbbEstado, "XY"));
    db().exec(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) VALUES ('ESPIRITA')"));
    // The state, too, is added after the lists were read, so the city below belongs to a state
    // that the kept list did not have.
    const int xy = insere(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, flHomologado, idRegiao) "
                                         "VALUES ('XY', 'Estado Novo', 1, 5) RETURNING idEstado"));
    const int campoGrande = insere(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES "
                                                  "('Campo Grande', :e) RETURNING idCidade"),
                                   {{":e", xy}});
    const int natural = pessoaFisica(QStringLiteral("Natural de Campo Grande"));
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET idCidadeNascimento = :c WHERE idPessoa = :p"),
              {{":c", campoGrande}, {":p", natural}});
    // The new screen is built before the old one is destroyed, so the change has to show although
    // another screen is still holding the lists.
    tela = abre<TfrmCadPessoaFisica>();
    EXPECT_TRUE(tem(tela->cbbReligiao, "ESPIRITA"));
    EXPECT_TRUE(tem(tela->cbbEstado, "XY"));
    localiza(*tela, QStringLiteral("natural de campo"));
    ASSERT_EQ(nomes(*tela), QStringList{QStringLiteral("Natural de Campo Grande")});
    tela->tbtAlteraClick();
    EXPECT_EQ(tela->cbbEstado->Chave().toInt(), xy);
    EXPECT_EQ(tela->cbbCidade->currentText(), QStringLiteral("Campo Grande"));
    tela->tbtCancelaClick();

    // A rename must replace the entry: the checks below look for the new text and for the absence
    // of the old one.
    db().exec(QStringLiteral("UPDATE TbgReligiao SET nmReligiao = 'ESPIRITISTA' WHERE nmReligiao = 'ESPIRITA'"));
    tela = abre<TfrmCadPessoaFisica>();
    EXPECT_TRUE(tem(tela->cbbReligiao, "ESPIRITISTA"));
    EXPECT_FALSE(tem(tela->cbbReligiao, "ESPIRITA"));
}

TEST_P(PessoasScreens, PersonsRecordedWithTheMaleFlagOnlyShowTheirGender)
{
    const int antigo = pessoaFisica(QStringLiteral("Registro Antigo"));
    // Recreates an old record, with the flag at 0 and no gender key. The screen must then show
    // gender 2 from the flag and not fall back on 1, its choice for a new person.
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET idGenero = NULL, flMasculino = 0 WHERE idPessoa = :id"),
              {{":id", antigo}});
    auto tela = abre<TfrmCadPessoaFisica>();
    tela->ChaveID = antigo;
    localiza(*tela, QStringLiteral("Registro Antigo"));
    tela->tbtAlteraClick();
    EXPECT_EQ(tela->cbbGenero->Chave().toInt(), 2);
}

TEST_P(PessoasScreens, LastWishesInsertUpdateAndFailureKeptOpen)
{
    // The clock is fixed so that the registration time stored by the dialog can be compared for
    // equality.
    const QDateTime agora(QDate(2026, 4, 2), QTime(8, 15));
    db().pinClock(agora);
    const int ana = pessoaFisica(QStringLiteral("Ana Desejos"));
    auto tela = abre<TfrmCadPessoaFisica>();
    localiza(*tela, QStringLiteral("Ana Desejos"));

    // While browsing the data tab cannot be used; a new person has no key yet.
    tela->tbtIncluiClick();
    // In insert mode there is no person to attach the wishes to, so the button answers with a
    // message and opens nothing.
    tela->btnUltimoDesejoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Grave a pessoa antes de registrar os Últimos Desejos."));
    tela->tbtCancelaClick();
    localiza(*tela, QStringLiteral("Ana Desejos"));
    tela->tbtAlteraClick();
    // Clears the message just checked, so that the one read after the dialog closes must come from
    // the dialog.
    exq::test::resetDialogs();

    // Runs when the dialog opens inside btnUltimoDesejoClick. The blanks around the text are there
    // to see what becomes of them.
    AoAbrir<TfrmUltimoDesejo> insere([](TfrmUltimoDesejo* d) {
        EXPECT_EQ(d->lblNome->text(), QStringLiteral("Ana Desejos"));
        d->edtMusica->setText(QStringLiteral(" Ave Maria "));
        d->btnSalvarClick();
    });
    tela->btnUltimoDesejoClick();
    EXPECT_TRUE(insere.abriu);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Último desejo salvo com sucesso."));
    exq::db::Query linha(db(), QStringLiteral("SELECT * FROM tbgUltimoDesejo WHERE idPessoa = :id"), {{":id", ana}});
    ASSERT_TRUE(linha.next());
    // The insert stores the text as typed, blanks included; the trimming shows later, when the
    // dialog reads the row again.
    EXPECT_EQ(linha.text("dsMusica"), QStringLiteral(" Ave Maria "));
    // A field left empty is stored as Null and not as empty text.
    EXPECT_TRUE(linha.isNull("dsRoupa"));
    EXPECT_EQ(exq::db::asDateTime(linha.value("dtRegistro")), agora);

    // The notice recorded elsewhere survives an update from here.
    const QDateTime aviso(QDate(2026, 4, 3), QTime(9, 0));
    // Written past the screen, with blanks around the name, to see what an update from the dialog
    // does to columns the user did not touch.
    db().exec(
        QStringLiteral("UPDATE tbgUltimoDesejo SET dtAviso = :a, nmPessoaAvisada = ' Filho ' WHERE idPessoa = :id"),
        {{":a", aviso}, {":id", ana}});
    AoAbrir<TfrmUltimoDesejo> altera([](TfrmUltimoDesejo* d) {
        // The stored " Ave Maria " is shown without its blanks.
        EXPECT_EQ(d->edtMusica->text(), QStringLiteral("Ave Maria"));
        // Emptying a filled field must clear the column: dsMusica is expected to be Null
        // afterwards.
        d->edtMusica->clear();
        d->edtRoupa->setText(QStringLiteral("Terno azul"));
        d->btnSalvarClick();
    });
    tela->btnUltimoDesejoClick();
    EXPECT_TRUE(altera.abriu);
    exq::db::Query depois(db(), QStringLiteral("SELECT * FROM tbgUltimoDesejo WHERE idPessoa = :id"), {{":id", ana}});
    ASSERT_TRUE(depois.next());
    EXPECT_TRUE(depois.isNull("dsMusica"));
    EXPECT_EQ(depois.text("dsRoupa"), QStringLiteral("Terno azul"));
    EXPECT_EQ(exq::db::asDateTime(depois.value("dtAviso")), aviso);
    // The untouched name comes back trimmed, which shows that the update writes it again from what
    // the dialog had read.
    EXPECT_EQ(depois.text("nmPessoaAvisada"), QStringLiteral("Filho"));
    // The update must carry the first registration time along and not replace it with a Null.
    EXPECT_EQ(exq::db::asDateTime(depois.value("dtRegistro")), agora);

    // A person removed meanwhile: the insert fails, the dialog says so and stays open.
    const int bruno = pessoaFisica(QStringLiteral("Bruno"));
    // Built directly, without the person screen, because the person has to vanish while the dialog
    // is open.
    TfrmUltimoDesejo dialogo;
    dialogo.idPessoa = bruno;
    dialogo.show();
    // The natural-person row goes before the general row it shares its key with.
    db().exec(QStringLiteral("DELETE FROM tbgPessoaFisica WHERE idPessoa = :id"), {{":id", bruno}});
    db().exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa = :id"), {{":id", bruno}});
    exq::test::resetDialogs();
    dialogo.btnSalvarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!"));
    // Staying open keeps what was typed, which a dialog closing on failure would lose.
    EXPECT_TRUE(dialogo.isVisible());
    db().unpinClock();
}

TEST_P(PessoasScreens, CompanyPasswordKeptEmptiedOrReplaced)
{
    // The capitals matter. The screen writes its digests in lower case, as the last check on the
    // typed password shows, so rewriting this one would change it and the byte-for-byte comparison
    // would notice.
    const QString guardada = QStringLiteral("0CC175B9C0F1B6A831C399E269772661"); // an old upper-case digest
    const int empresa = pessoaJuridica(QStringLiteral("Flores"), QStringLiteral("Flores Ltda"),
                                       QStringLiteral("11222333000181"), guardada);
    auto tela = abre<TfrmCadPessoaJuridica>();
    auto senha = [&] {
        return valor(QStringLiteral("SELECT dsSenha FROM tbgPessoaJuridica WHERE idPessoa = :id"), {{":id", empresa}});
    };
    // One full edit: locate the company, change something, save. Each round searches again, so it
    // starts from what is stored and not from what the round before left in the fields. The ASSERT
    // leaves this function only, not the test.
    auto edita = [&](const std::function<void()>& muda) {
        tela->ChaveID = empresa;
        localiza(*tela, QStringLiteral("flores"));
        tela->tbtAlteraClick();
        ASSERT_EQ(tela->Op, TOperacao::u);
        // The stored digest must not appear in the field; a save that took the field's text for a
        // new password would otherwise make a digest of a digest.
        EXPECT_NE(tela->EdtDsSenha->text(), guardada);
        muda();
        tela->tbtGravaClick();
    };
    edita([&] { tela->EdtNmRazaoSocial->setText(QStringLiteral("Flores Comércio Ltda")); });
    EXPECT_EQ(senha().toString(), guardada) << "untouched: byte for byte";
    EXPECT_EQ(
        valor(QStringLiteral("SELECT nmRazaoSocial FROM tbgPessoaJuridica WHERE idPessoa = :id"), {{":id", empresa}})
            .toString(),
        QStringLiteral("Flores Comércio Ltda"));
    edita([&] {
        // Uses key presses as a user would. QLineEdit emits textEdited for typing but not for
        // setText, so the two are not the same to a screen.
        tela->EdtDsSenha->selectAll();
        QTest::keyClick(tela->EdtDsSenha, Qt::Key_Backspace);
    });
    // Emptying the field by hand means no password, stored as Null, which differs from leaving the
    // field untouched.
    EXPECT_TRUE(exq::db::isNull(senha()));
    edita([&] {
        tela->EdtDsSenha->selectAll();
        QTest::keyClicks(tela->EdtDsSenha, QStringLiteral("abc"));
    });
    // What is stored is the lower-case digest of "abc", not the text typed.
    EXPECT_EQ(senha().toString(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    // A new company never inherits the password of the one shown before.
    tela->tbtIncluiClick();
    // The password field is not touched here. Whatever the screen kept from Flores must have been
    // dropped when the include began.
    tela->EdtNmPessoa->setText(QStringLiteral("Nova"));
    tela->EdtNmRazaoSocial->setText(QStringLiteral("Nova SA"));
    tela->tbtGravaClick();
    EXPECT_TRUE(exq::db::isNull(valor(QStringLiteral("SELECT J.dsSenha FROM tbgPessoaJuridica J JOIN tbgPessoa P ON "
                                                     "P.idPessoa = J.idPessoa WHERE P.nmPessoa = 'Nova'"))));
}

TEST_P(PessoasScreens, CompanyChecksWarningsAndOrderedList)
{
    // Recorded before Alfa, so a list in key order would show Zeta first; the expected order is by
    // name.
    pessoaJuridica(QStringLiteral("Zeta"), QStringLiteral("Zeta SA"), QStringLiteral("11222333000181"));
    pessoaJuridica(QStringLiteral("Alfa"), QStringLiteral("Alfa SA"));
    pessoaFisica(QStringLiteral("Pessoa Natural"));
    auto tela = abre<TfrmCadPessoaJuridica>();
    EXPECT_EQ(nomes(*tela), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Zeta")}));

    tela->tbtIncluiClick();
    // Saved with every field empty. The trade name is asked for first and, once it is there, the
    // company name.
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o Nome Fantasia"));
    // This screen marks its refusals as errors, whereas the natural-person screen uses the
    // information icon.
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    tela->EdtNmPessoa->setText(QStringLiteral("Beta"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe a Razão Social"));

    exq::test::resetDialogs();
    // The number belongs to Zeta, so leaving the field must warn about the duplicate.
    tela->EdtCdCNPJ->setTexto(QStringLiteral("11222333000181"));
    tela->EdtCdCNPJExit();
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("Este CNPJ já existe no Sistema!")));
    // The valid number ends in 81; with 80 the last check digit is wrong.
    tela->EdtCdCNPJ->setTexto(QStringLiteral("11222333000180"));
    tela->EdtCdCNPJExit();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ATENÇÃO! O número do CNPJ é inválido!"));
    // The number stays in the field, unlike an invalid CPF on the natural-person screen, which is
    // emptied.
    EXPECT_EQ(tela->EdtCdCNPJ->Texto(), QStringLiteral("11222333000180"));
    // An invalid CNPJ is only a warning.
    tela->EdtNmRazaoSocial->setText(QStringLiteral("Beta SA"));
    tela->tbtGravaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT cdCNPJ FROM vwPessoa WHERE nmPessoa = 'Beta'")).toString(),
              QStringLiteral("11222333000180"));

    // Typed with its punctuation, while the digits alone are stored. Beta's number differs in the
    // last digit only, so finding Zeta alone shows that the whole number is compared.
    localiza(*tela, QStringLiteral("11.222.333/0001-81"), 2);
    EXPECT_EQ(nomes(*tela), QStringList{QStringLiteral("Zeta")});
    localiza(*tela, QStringLiteral("natural"));
    EXPECT_TRUE(nomes(*tela).isEmpty());
}

// The company search by company name, read in two steps, lists the rows of the plain comparison
// over the persons' own trade names, in their order: the page ends among equal trade names, a
// company renamed moves, a company row whose person is natural stays out.
TEST_P(PessoasScreens, CompanySearchListsThePlainComparisonInTradeNameOrder)
{
    QList<int> empresas;
    // 70 companies share 23 trade names, "Empresa 00" to "Empresa 22", so most names come up three
    // times and a page is bound to end among equals. The number is padded to two digits to make
    // text order and number order agree.
    for (int i = 0; i < 70; ++i)
        empresas << pessoaJuridica(QStringLiteral("Empresa %1").arg(i % 23, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("%1 Serviços Ltda").arg(i));
    // Has no "Serviços" in its company name, so it must be missing from the result.
    pessoaJuridica(QStringLiteral("Alheia"), QStringLiteral("Comércio Ltda"));
    // The company recorded last of the 70 moves to the top of the order. A list sorted by a stale
    // copy of the trade name would leave it under "Empresa 00".
    db().exec(QStringLiteral("UPDATE tbgPessoa SET nmPessoa = 'Aaa Renomeada' WHERE idPessoa = :id"),
              {{":id", empresas.last()}});
    // Its company name matches the search, but its person is a natural one, so neither the rows
    // nor the count may include it.
    const int natural = pessoaFisica(QStringLiteral("Natural Serviços"));
    db().exec(
        QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial) VALUES (:id, 'Natural Serviços')"),
        {{":id", natural}});

    QStringList esperadas;
    exq::db::Query q(db(), QStringLiteral("SELECT P.idPessoa FROM tbgPessoa P JOIN tbgPessoaJuridica J ON J.idPessoa = "
                                          "P.idPessoa WHERE P.flPessoaFisica = 0 AND fnFold(J.nmRazaoSocial) LIKE "
                                          "'%servicos%' ORDER BY P.nmPessoa, P.idPessoa"));
    while (q.next())
        esperadas << q.value("idPessoa").toString();
    // Checks the reference query itself: the 70 companies, without Alheia and without the natural
    // person.
    ASSERT_EQ(esperadas.size(), 70);
    ASSERT_EQ(esperadas.first(), QString::number(empresas.last()));

    auto tela = abre<TfrmCadPessoaJuridica>();
    // Item 1 searches the company name, and the capitals and the cedilla must fold to "servicos".
    localiza(*tela, QStringLiteral("SERVIÇOS"), 1);
    // More than a page: counted apart, through the company name's index, the natural person
    // with a company name left out as the list leaves it.
    exq::test::EsperaContagens();
    EXPECT_EQ(tela->lblQtdResultado->text(), QStringLiteral("Qtd.: 70"));
    tela->QRY->LerRestante();
    // With the rest read, the keys must agree one by one, ties between equal trade names included.
    EXPECT_EQ(nomes(*tela, "idPessoa"), esperadas);
}

// A CNPJ with letters is typed (in capitals whatever the keys), checked, stored and found like
// one of digits.
TEST_P(PessoasScreens, CompanyWithACnpjOfLettersAndDigits)
{
    auto tela = abre<TfrmCadPessoaJuridica>();
    tela->tbtIncluiClick();
    tela->EdtNmPessoa->setText(QStringLiteral("Nova Era"));
    tela->EdtNmRazaoSocial->setText(QStringLiteral("Nova Era SA"));
    exq::test::resetDialogs();
    // Given in small letters; the field is expected to hold capitals, and the check digits must be
    // worked out over the letters as well.
    tela->EdtCdCNPJ->setTexto(QStringLiteral("12abc34501de35"));
    tela->EdtCdCNPJExit();
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a valid CNPJ raises no warning";
    EXPECT_EQ(tela->EdtCdCNPJ->Texto(), QStringLiteral("12ABC34501DE35"));
    tela->tbtGravaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT cdCNPJ FROM vwPessoa WHERE nmPessoa = 'Nova Era'")).toString(),
              QStringLiteral("12ABC34501DE35"));

    // The search has to drop the punctuation and raise the letters before comparing, because the
    // stored form is "12ABC34501DE35".
    localiza(*tela, QStringLiteral("12.abc.345/01DE-35"), 2);
    EXPECT_EQ(nomes(*tela), QStringList{QStringLiteral("Nova Era")});

    tela->tbtIncluiClick();
    // Valid but for its last digit, 6 where 5 belongs, so letters do not exempt a number from the
    // check.
    tela->EdtCdCNPJ->setTexto(QStringLiteral("12ABC34501DE36"));
    tela->EdtCdCNPJExit();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ATENÇÃO! O número do CNPJ é inválido!"));
}

// The doctor and executor screens pick an existing natural person; without one nothing is
// saved.
TEST_P(PessoasScreens, DoctorAndExecutorPickTheirPerson)
{
    const int pedro = pessoaFisica(QStringLiteral("Pedro Clínico"));
    for (const char* classe : {"TfrmCadMedico", "TfrmCadExecutante"}) {
        SCOPED_TRACE(classe);
        exq::test::resetDialogs();
        std::unique_ptr<TfrmSimples> janela(ScreenRegistry::create(QString::fromLatin1(classe)));
        // Both screens share this base class, which holds the person picker, so one body can test
        // the two.
        auto* tela = dynamic_cast<TfrmCadPapelPessoa*>(janela.get());
        ASSERT_TRUE(tela);
        tela->show();
        tela->tbtIncluiClick();
        // Saved without a person chosen: the insert is refused and the screen reports that it
        // failed.
        tela->tbtGravaClick();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!"));

        tela->tbtIncluiClick();
        tela->activateWindow();
        // Waits until the screen is the active window, so that the picker opens over it as it
        // would for a user.
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela));
        AoAbrir<TfrmCadPessoaFisica> pessoa([tela](TfrmCadPessoaFisica* pessoas) {
            // The picker is for choosing an existing person, so it must open on its list and not
            // in insert mode.
            EXPECT_FALSE(pessoas->Inclui);
            // Not above every window: above the screen that opened it, as its dialog.
            EXPECT_FALSE(pessoas->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_EQ(pessoas->parentWidget(), tela);
            pessoas->EdtTextoLocaliza->setText(QStringLiteral("clínico"));
            pessoas->BtnLocalizaClick();
            pessoas->btnOKClick();
        });
        tela->btnPessoa->click();
        EXPECT_TRUE(pessoa.abriu);
        EXPECT_EQ(tela->idPessoa, pedro);
        EXPECT_EQ(tela->edtNome->text(), QStringLiteral("Pedro Clínico"));
        // Fills whatever text fields the screen has, without naming them, so the loop fits both.
        // The name is left out because it shows the person picked. The last checks read the text
        // back from cdCRM and dsFuncao.
        for (QLineEdit* campo : tela->tbsDados->findChildren<QLineEdit*>())
            if (campo != tela->edtNome)
                campo->setText(QStringLiteral("Cardiologia"));
        tela->tbtGravaClick();
        // The role has no key of its own: its record is found under the person's key.
        EXPECT_EQ(tela->ChaveID, pedro);
        EXPECT_EQ(tela->QRY->rowCount(), 1);

        // Editing keeps the person: it is the record's key.
        tela->tbtAlteraClick();
        EXPECT_FALSE(tela->btnPessoa->isEnabled());
        tela->tbtCancelaClick();
        // Asks whether the button is enabled apart from its tab. While browsing, the tab itself is
        // disabled, so a plain isEnabled() would answer false whatever the button's own state.
        EXPECT_TRUE(tela->btnPessoa->isEnabledTo(tela->tbsDados));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT cdCRM FROM FunMedico WHERE idPessoa = :id"), {{":id", pedro}}).toString(),
              QStringLiteral("Cardiologia"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT dsFuncao FROM FunExecutante WHERE idPessoa = :id"), {{":id", pedro}}).toString(),
        QStringLiteral("Cardiologia"));

    auto medicos = abre<TfrmCadMedico>();
    // Searches by the list's second item with a part of "Cardiologia", the text saved above.
    localiza(*medicos, QStringLiteral("ardio"), 1);
    EXPECT_EQ(nomes(*medicos), QStringList{QStringLiteral("Pedro Clínico")});
    // A person who is a doctor is not deleted.
    EXPECT_EQ(executa(QStringLiteral("SPNDtbgPessoaFisica"), {{"@idPessoa", pedro}}), -1);
}

// The doctor and executor lists show their few persons by name; on SQLite, with no statistics
// gathered, those few drive the join instead of a walk of every person in name order.
TEST_P(PessoasScreens, DoctorsAndExecutorsAreListedByNameWithoutWalkingEveryPerson)
{
    // Zilda's key is below Abel's, her name after his.
    const int zilda = pessoaFisica(QStringLiteral("Zilda Papel"));
    // Persons without a role, recorded between the two, give the engine a crowd to walk through if
    // it chose the wrong side of the join to start from.
    for (int i = 0; i < 40; ++i)
        pessoaFisica(QStringLiteral("Cliente %1").arg(i));
    const int abel = pessoaFisica(QStringLiteral("Abel Papel"));
    for (const int p : {zilda, abel}) {
        // Written straight to the tables, since the test is about reading the lists and not about
        // the procedures.
        db().exec(QStringLiteral("INSERT INTO FunMedico (idPessoa, cdCRM) VALUES (:p, '1')"), {{":p", p}});
        db().exec(QStringLiteral("INSERT INTO FunExecutante (idPessoa, dsSetor) VALUES (:p, 'S')"), {{":p", p}});
    }
    // Takes either screen, as the two lists must behave alike. The order by name holds on both
    // engines; the plan is examined on SQLite alone.
    const auto confere = [&](auto& tela) {
        EXPECT_EQ(nomes(tela), (QStringList{QStringLiteral("Abel Papel"), QStringLiteral("Zilda Papel")}));
        if (engine() == exq::db::Engine::Sqlite) {
            // Uses the SQL that the screen itself ran, so a change to the screen's query is
            // examined here without touching the test.
            const QStringList passos = exq::test::passosDoPlano(db(), tela.QRY->SQL());
            EXPECT_FALSE(exq::test::percorreAsPessoas(passos)) << passos.join(QStringLiteral(" | ")).toStdString();
        }
    };
    auto medicos = abre<TfrmCadMedico>();
    confere(*medicos);
    auto executantes = abre<TfrmCadExecutante>();
    confere(*executantes);
}

// The list opened and a common surname searched from a desk whose every round trip to PostgreSQL
// costs the network's round-trip time (a relay in front of the server counts them, the count's
// own connection among them), each within its budget.
TEST_P(PessoasScreens, OpeningAndSearchingFromADistantDeskKeepToTheirRoundTrips)
{
    if (engine() != exq::db::Engine::Postgres)
        GTEST_SKIP() << "round trips to a server";
    // Sixty persons named Silva, more than the first page, so a search for them needs the page,
    // the rest and a count. The one Costa stands for a search that needs a single read.
    for (int i = 0; i < 60; ++i)
        pessoaFisica(
            QStringLiteral("%1 Silva %2").arg(i % 2 ? QStringLiteral("Maria") : QStringLiteral("José")).arg(i));
    pessoaFisica(QStringLiteral("Bruno Costa"));
    // From here on db() reaches the server through the relay. The persons were recorded before, so
    // their inserts are neither slowed nor counted.
    const auto relay = exq::test::reopenThroughRelay(db(), testDatabase());
    if (!relay)
        GTEST_SKIP() << "the test cluster has no TLS port: run the tests through scripts/test.sh";
    // The delay can be set from outside; unset, zero or negative gives 2 ms. It changes how long
    // the test takes and not the number of trips, which is what the budgets limit.
    const int ms = qEnvironmentVariableIntValue("EXQ_RELAY_RTT_MS");
    relay->setRoundTrip(std::chrono::milliseconds(ms > 0 ? ms : 2));
    // Counts the round trips made while the action runs and prints them with the time taken. An
    // ASSERT inside the action ends that action alone; the measuring goes on.
    const auto idasEVoltas = [&](const char* acao, const std::function<void()>& action) {
        exq::test::RoundTripMeter meter(*relay);
        action();
        const std::int64_t trips = meter.roundTrips();
        std::cout << "[ round trips ] " << acao << ": " << trips << " (" << meter.elapsed().count() << " ms)\n";
        return trips;
    };
    // Declared outside the measured actions, because the searches below work on the screen that
    // the first one opens.
    std::unique_ptr<TfrmCadPessoaFisica> tela;
    // The wait for the counts belongs to the measured action; otherwise their trips could fall
    // into the next measurement.
    const auto abertura = idasEVoltas("persons: open the list", [&] {
        tela = abre<TfrmCadPessoaFisica>();
        ASSERT_TRUE(exq::test::EsperaContagens());
    });
    const auto busca = idasEVoltas("persons: search \"silva\"", [&] {
        localiza(*tela, QStringLiteral("silva"));
        ASSERT_TRUE(exq::test::EsperaContagens());
    });
    const auto outra = idasEVoltas("persons: search \"costa\"", [&] {
        localiza(*tela, QStringLiteral("costa"));
        ASSERT_TRUE(exq::test::EsperaContagens());
    });
    EXPECT_EQ(tela->QRY->RecordCount(), 1);
    // Searched again outside any measurement, to check that the list saved trips without losing
    // rows: all 60 must be there, and the label must agree.
    localiza(*tela, QStringLiteral("silva"));
    ASSERT_TRUE(exq::test::EsperaContagens());
    EXPECT_EQ(tela->QRY->RecordCount(), 60);
    EXPECT_EQ(tela->lblQtdResultado->text(), QStringLiteral("Qtd.: 60"));
    // The screen's lists and the first page; the search's page, its rest and its count on a
    // connection of its own, opened once; a search of a few rows reads them at once.
    EXPECT_LE(abertura, 7);
    EXPECT_LE(busca, 8);
    EXPECT_LE(outra, 1);

    // Again in the same session, on a screen opened anew: the lists are the session's, the
    // count's connection is still open.
    tela.reset();
    // The earlier screen is destroyed before this one is opened, so what is saved here comes from
    // the session and not from a screen still alive.
    const auto aberturaDeNovo = idasEVoltas("persons: open the list, again", [&] {
        tela = abre<TfrmCadPessoaFisica>();
        ASSERT_TRUE(exq::test::EsperaContagens());
    });
    const auto buscaDeNovo = idasEVoltas("persons: search \"silva\", again", [&] {
        localiza(*tela, QStringLiteral("silva"));
        ASSERT_TRUE(exq::test::EsperaContagens());
    });
    // The cheaper second round must give the same result as the first.
    EXPECT_EQ(tela->QRY->RecordCount(), 60);
    EXPECT_EQ(tela->lblQtdResultado->text(), QStringLiteral("Qtd.: 60"));
    // The rows of the table and the empty entry. A list taken from the session must be as complete
    // as one read from the server.
    EXPECT_EQ(tela->cbbReligiao->count(), db().scalar(QStringLiteral("SELECT COUNT(*) FROM TbgReligiao")).toInt() + 1);
    // The first page; the search's page, its rest (the named, then the unnamed) and its count.
    EXPECT_LE(aberturaDeNovo, 1);
    EXPECT_LE(buscaDeNovo, 4);
    // The screen goes before the connection is closed, since its list still works on it.
    tela.reset();
    // Closed here by hand, while the relay still stands. The relay is a local of this test and is
    // gone once the test returns, before the fixture is taken down.
    db().close();
}

// Supplies the engines for the screen tests; the round-trip test skips itself on SQLite.
EXQ_INSTANTIATE_DB_TEST(PessoasScreens);

} // namespace
