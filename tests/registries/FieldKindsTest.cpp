// Each kind of field a registry description can hold, through a described registry on both
// engines: saved and read back equal, Null where nothing was given, refused when it is not
// what its kind says; lists over a join, and searches by equal text and by sub-query.
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/Colors.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/ColorCombo.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Schema.h"
#include "registries/CadastroReferencia.h"
#include "tests/registries/RegistrySession.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

using exq::registries::Busca;
using exq::registries::Campo;
using exq::registries::DescricaoCadastro;
using exq::registries::TfrmCadReferencia;
using exq::test::dialogs;
using T = Campo::Tipo;

// Describes a made-up registry whose fields range from text, dates and documents to money,
// dependent lists, lookups and colours, and works it through the generic registry screen. One
// shared description feeds the procedure registration, the screens and the helper that reads a
// stored row back, so they agree on the columns. The tables and procedures are registered during
// static initialisation, before any test runs. Tests find controls by column name, fill them,
// save, and compare the stored columns with what a screen shows. The last test turns to the
// inclusion type registry, created by its class name.
Campo campo(const QString& coluna, const QString& rotulo, T tipo)
{
    return Campo(coluna, rotulo, tipo);
}

// A field whose items come from a query of (key, text) rows.
Campo deLista(const QString& coluna, const QString& rotulo, T tipo, const QString& sql, const QString& chave,
              const QString& texto)
{
    Campo c(coluna, rotulo, tipo);
    c.sqlLista = sql;
    // The query must return both columns under these names: the key is what the record stores, the
    // text is what the user sees.
    c.chaveLista = chave;
    c.textoLista = texto;
    return c;
}

// Built on the first call and kept for the whole run, so the static initialiser below can use it
// and every screen can refer to the same object.
const DescricaoCadastro& descricaoCampos()
{
    static const DescricaoCadastro d = [] {
        DescricaoCadastro t;
        t.classe = QStringLiteral("TfrmCadTesteCampos");
        t.titulo = QStringLiteral("Cadastro de Campos");
        t.tabela = QStringLiteral("tstCampos");
        t.chave = QStringLiteral("idCampo");
        // The list reads a join: the state's abbreviation beside the row.
        t.colunasLista = QStringLiteral("C.*, U.sgUF");
        // A left join, so that a record without a state still appears in the list, with an empty
        // abbreviation.
        t.origemLista = QStringLiteral("tstCampos C LEFT JOIN tstUF U ON U.idUF = C.idUF");
        // The list reads the table through the alias C, so its key is qualified here, while
        // `chave` above is the bare column name.
        t.chaveLista = QStringLiteral("C.idCampo");
        t.ordem = QStringLiteral("C.nmCampo");
        t.spi = QStringLiteral("SPItstCampos");
        t.spu = QStringLiteral("SPUtstCampos");
        t.spd = QStringLiteral("SPDtstCampos");
        Campo uf = deLista(QStringLiteral("idUF"), QStringLiteral("Estado"), T::Lista,
                           QStringLiteral("SELECT idUF, sgUF FROM tstUF ORDER BY sgUF"), QStringLiteral("idUF"),
                           QStringLiteral("sgUF"));
        // Adds an entry that stands for no choice. Saving with it selected stores Null in idUF,
        // not a key.
        uf.entradaNula = true;
        uf.textoEntradaNula = QStringLiteral("---");
        Campo municipio = deLista(
            QStringLiteral("idMunicipio"), QStringLiteral("Cidade"), T::Lista,
            QStringLiteral("SELECT idMunicipio, nmMunicipio FROM tstMunicipio WHERE idUF = :pai ORDER BY nmMunicipio"),
            QStringLiteral("idMunicipio"), QStringLiteral("nmMunicipio"));
        // Ties the city list to the state field, whose key fills `:pai` in the query. With MT
        // chosen the list offers Cuiabá and Sinop; with no state it offers only its Null entry.
        municipio.pai = QStringLiteral("idUF");
        municipio.entradaNula = true;
        municipio.textoEntradaNula = QStringLiteral("-- NÃO DEFINIDA -");
        Campo tipo = campo(QStringLiteral("flTipo"), QStringLiteral("Tipo de Atendimento"), T::Opcoes);
        // Each option carries the value to be stored, which differs from its position: "Por
        // Telefone" is at index 1 and is stored as 2.
        tipo.opcoes = {{QStringLiteral("Presencial"), 1}, {QStringLiteral("Por Telefone"), 2}};
        // All the ticked keys share one text column, joined by a comma and a space. With keys 1
        // and 2 ticked the column holds "1, 2", which is why dsUFs is text and not a number.
        Campo ufs = deLista(QStringLiteral("dsUFs"), QStringLiteral("Estados atendidos"), T::Marcas,
                            QStringLiteral("SELECT idUF, sgUF FROM tstUF ORDER BY idUF"), QStringLiteral("idUF"),
                            QStringLiteral("sgUF"));
        Campo estadoCivil = campo(QStringLiteral("idEstadoCivil"), QStringLiteral("Estado Civil"), T::Consulta);
        estadoCivil.consulta = QStringLiteral("TfrmCadEstadoCivil");
        // The record stores only the key; this query turns it into the text shown beside the
        // lookup, such as "CASADO(A)" for the seeded status.
        estadoCivil.sqlTexto = QStringLiteral("SELECT dsEstadoCivil FROM TbgEstadoCivil WHERE idEstadoCivil = :id");
        t.campos = {campo(QStringLiteral("nmCampo"), QStringLiteral("Nome"), T::Texto),
                    campo(QStringLiteral("dtCampo"), QStringLiteral("Dt. Nascimento"), T::Data),
                    campo(QStringLiteral("cdCPF"), QStringLiteral("CPF"), T::Cpf),
                    campo(QStringLiteral("cdCNPJ"), QStringLiteral("CNPJ"), T::Cnpj),
                    campo(QStringLiteral("cdFoneSMS"), QStringLiteral("Celular Contato"), T::Celular),
                    campo(QStringLiteral("cdCEP"), QStringLiteral("CEP"), T::Cep),
                    campo(QStringLiteral("vlCampo"), QStringLiteral("Valor"), T::Dinheiro),
                    uf,
                    municipio,
                    tipo,
                    ufs,
                    estadoCivil,
                    campo(QStringLiteral("dsCor"), QStringLiteral("Cor"), T::Cor)};
        // Igual compares the whole value, so part of a CPF finds nothing.
        Busca cpf(QStringLiteral("CPF"), QStringLiteral("C.cdCPF"), Busca::Modo::Igual, true);
        // The typed text is looked for in dsEstadoCivil, and the keys found there select the
        // records by C.idEstadoCivil. The user can so search by a description that the record
        // itself does not hold.
        Busca civil(QStringLiteral("Estado Civil"), QStringLiteral("C.idEstadoCivil"), Busca::Modo::SubConsulta);
        civil.subTabela = QStringLiteral("TbgEstadoCivil");
        civil.subChave = QStringLiteral("idEstadoCivil");
        civil.subColuna = QStringLiteral("dsEstadoCivil");
        // The order matters to the tests, which choose a search by position: 0 is the name, 1 the
        // CPF, 2 the civil status and 3 the state.
        t.buscas = {{QStringLiteral("Nome"), QStringLiteral("C.nmCampo")},
                    cpf,
                    civil,
                    {QStringLiteral("UF"), QStringLiteral("U.sgUF")}};
        // sgUF is not a column of tstCampos; the grid can show it because the list query selects
        // it from the join.
        t.grade = {{QStringLiteral("nmCampo"), QStringLiteral("Nome"), 200},
                   {QStringLiteral("sgUF"), QStringLiteral("UF"), 40}};
        return t;
    }();
    return d;
}

// The constant exists so that its initialiser runs before main, putting the tables and procedures
// in place before a test database is prepared. The column types follow what each kind stores: CPF
// and CNPJ have room for digits alone, the CEP has a ninth character for its hyphen, and money is
// a BIGINT of centavos.
const bool registeredFieldKindsTest = [] {
    exq::db::Migrations::add(
        {QStringLiteral("20261212_1600_tests_field_kinds"),
         QStringLiteral("CREATE TABLE tstUF (idUF {{ID}}, sgUF VARCHAR(2));"
                        "CREATE TABLE tstMunicipio (idMunicipio {{ID}}, nmMunicipio VARCHAR(50), idUF INTEGER);"
                        "CREATE TABLE tstCampos (idCampo {{ID}}, nmCampo VARCHAR(50), dtCampo {{DATE}},"
                        " cdCPF VARCHAR(11), cdCNPJ VARCHAR(14), cdFoneSMS VARCHAR(11), cdCEP VARCHAR(9),"
                        " vlCampo BIGINT, idUF INTEGER, idMunicipio INTEGER, flTipo INTEGER, dsUFs VARCHAR(50),"
                        " idEstadoCivil INTEGER, dsCor VARCHAR(20))")});
    // Uses the same description as the screens, so the procedures and the fields cannot drift
    // apart.
    exq::registries::registraProcedimentos(descricaoCampos());
    return true;
}();

class FieldKinds : public RegistrySession {
protected:
    FieldKinds() : RegistrySession(1) {}
    void Prepara() override
    {
        // MT goes in before SP and so gets the lower key, which is the order the tick list expects
        // when the two keys are joined.
        mt = insere(QStringLiteral("INSERT INTO tstUF (sgUF) VALUES ('MT') RETURNING idUF"));
        sp = insere(QStringLiteral("INSERT INTO tstUF (sgUF) VALUES ('SP') RETURNING idUF"));
        insere(
            QStringLiteral("INSERT INTO tstMunicipio (nmMunicipio, idUF) VALUES ('Sinop', :u) RETURNING idMunicipio"),
            {{":u", mt}});
        cuiaba = insere(
            QStringLiteral("INSERT INTO tstMunicipio (nmMunicipio, idUF) VALUES ('Cuiabá', :u) RETURNING idMunicipio"),
            {{":u", mt}});
        // A city of the other state, there so that a list that ignored the chosen state would
        // differ from a filtered one.
        insere(QStringLiteral("INSERT INTO tstMunicipio (nmMunicipio, idUF) VALUES ('Campinas', :u) RETURNING "
                              "idMunicipio"),
               {{":u", sp}});
        casado = insere(
            QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('CASADO(A)') RETURNING idEstadoCivil"));
    }
    // The statement must end in a RETURNING clause, since the new key is read from its single
    // result.
    int insere(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }

    // Every call builds a new screen, so what it shows must come from the database and not from
    // controls filled earlier.
    std::unique_ptr<TfrmCadReferencia> abre()
    {
        auto tela = std::make_unique<TfrmCadReferencia>(descricaoCampos());
        tela->show();
        return tela;
    }
    // Finds the control by its column and checks that it is the widget expected for that kind,
    // naming the column when it is not. EXPECT is used because ASSERT cannot appear in a function
    // that returns a value.
    template <class W> static W* controle(TfrmCadReferencia& t, const char* coluna)
    {
        auto* w = dynamic_cast<W*>(t.cadastro.controle(QLatin1String(coluna)));
        EXPECT_NE(w, nullptr) << coluna;
        return w;
    }
    QVariant coluna(int chave, const QString& nome)
    {
        // A column name cannot be a bound parameter, so it is placed in the text; the key is
        // bound.
        return db().scalar(QStringLiteral("SELECT %1 FROM tstCampos WHERE idCampo = :k").arg(nome), {{":k", chave}});
    }
    // Everything stored for a record, as text, for comparing two saves.
    QStringList linha(int chave)
    {
        QStringList valores;
        for (const Campo& c : descricaoCampos().campos) {
            const QVariant v = coluna(chave, c.coluna);
            // Null and an empty string both turn into empty text, so Null gets a marker of its
            // own. A save that changed one into the other would otherwise pass as equal.
            valores << (exq::db::isNull(v) ? QStringLiteral("<null>") : v.toString());
        }
        return valores;
    }
    // Fills every field with a value of its kind, as the user would.
    void preenche(TfrmCadReferencia& t)
    {
        controle<QLineEdit>(t, "nmCampo")->setText(QStringLiteral("COMPLETO"));
        // A leap day, which exists only because 2024 is a leap year.
        controle<exq::MaskedEdit>(t, "dtCampo")->setTexto(QStringLiteral("29/02/2024"));
        // Typed with its punctuation, while the CNPJ below is typed as digits alone. The mask has
        // to accept both, and both are stored as digits.
        controle<exq::MaskedEdit>(t, "cdCPF")->setTexto(QStringLiteral("529.982.247-25"));
        controle<exq::MaskedEdit>(t, "cdCNPJ")->setTexto(QStringLiteral("11222333000181"));
        controle<exq::MaskedEdit>(t, "cdFoneSMS")->setTexto(QStringLiteral("65999887766"));
        controle<exq::MaskedEdit>(t, "cdCEP")->setTexto(QStringLiteral("78000123"));
        // In centavos this is 1234567890123, far beyond a 32-bit integer, so a narrower type
        // anywhere on the way would show.
        controle<exq::MoneyEdit>(t, "vlCampo")->setText(QStringLiteral("12.345.678.901,23"));
        auto* uf = controle<exq::QueryCombo>(t, "idUF");
        // The state has to be chosen before the city, because the city list is filled from it and
        // "Cuiabá" would not be found yet.
        uf->setCurrentIndex(uf->findText(QStringLiteral("MT")));
        auto* municipio = controle<exq::QueryCombo>(t, "idMunicipio");
        municipio->setCurrentIndex(municipio->findText(QStringLiteral("Cuiabá")));
        controle<exq::RadioGroup>(t, "flTipo")->setItemIndex(1);
        controle<exq::CheckList>(t, "dsUFs")->setValor(QStringLiteral("%1, %2").arg(mt).arg(sp));
        // Sets the key directly, without opening the lookup screen.
        controle<exq::LookupField>(t, "idEstadoCivil")->setChave(casado);
        auto* cor = controle<exq::ColorCombo>(t, "dsCor");
        // The combo shows "Red", while the column receives "clRed".
        cor->setCurrentIndex(cor->findText(QStringLiteral("Red")));
    }
    // Generated keys, filled in by Prepara. Tests compare against these and not against fixed
    // numbers.
    int mt = 0, sp = 0, cuiaba = 0, casado = 0;
};

TEST_P(FieldKinds, EveryKindIsSavedAndReadBackEqual)
{
    auto t = abre();
    t->tbtIncluiClick();
    preenche(*t);
    t->tbtGravaClick();
    // An empty list means that the save raised no dialog at all, so a refusal is seen here before
    // the key is used.
    ASSERT_EQ(dialogs().messages(), QStringList());
    const int chave = t->ChaveID;
    ASSERT_GT(chave, 0);

    EXPECT_EQ(exq::db::asDate(coluna(chave, QStringLiteral("dtCampo"))), QDate(2024, 2, 29));
    EXPECT_EQ(coluna(chave, QStringLiteral("cdCPF")).toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(coluna(chave, QStringLiteral("cdCNPJ")).toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(coluna(chave, QStringLiteral("cdFoneSMS")).toString(), QStringLiteral("65999887766"));
    // Typed as 78000123 but stored with its hyphen, unlike the CPF, CNPJ and phone, which keep
    // only digits.
    EXPECT_EQ(coluna(chave, QStringLiteral("cdCEP")).toString(), QStringLiteral("78000-123"));
    EXPECT_EQ(coluna(chave, QStringLiteral("vlCampo")).toLongLong(), 1234567890123LL) << "exact centavos";
    EXPECT_EQ(coluna(chave, QStringLiteral("idUF")).toInt(), mt);
    EXPECT_EQ(coluna(chave, QStringLiteral("idMunicipio")).toInt(), cuiaba);
    EXPECT_EQ(coluna(chave, QStringLiteral("flTipo")).toInt(), 2);
    EXPECT_EQ(coluna(chave, QStringLiteral("dsUFs")).toString(), QStringLiteral("%1, %2").arg(mt).arg(sp));
    EXPECT_EQ(coluna(chave, QStringLiteral("idEstadoCivil")).toInt(), casado);
    EXPECT_EQ(coluna(chave, QStringLiteral("dsCor")).toString(), QStringLiteral("clRed"));
    // Taken before the second screen touches the record, to be compared with the row after that
    // screen saves it.
    const QStringList guardado = linha(chave);

    // A fresh screen shows what was stored, and saving it untouched stores the same.
    auto outra = abre();
    outra->EdtTextoLocaliza->setText(QStringLiteral("COMPLETO"));
    outra->BtnLocalizaClick();
    ASSERT_EQ(outra->QRY->rowCount(), 1);
    EXPECT_EQ(outra->QRY->FieldByName(QStringLiteral("sgUF")).toString(), QStringLiteral("MT"));
    // The search left one row, so this loads the record just found into the controls.
    outra->tbtAlteraClick();
    EXPECT_EQ(controle<exq::MaskedEdit>(*outra, "dtCampo")->displayText(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(controle<exq::MaskedEdit>(*outra, "cdCPF")->displayText(), QStringLiteral("529.982.247-25"));
    // The stored digits 65999887766 come back through the mask: two for the area code, then five
    // and four.
    EXPECT_EQ(controle<exq::MaskedEdit>(*outra, "cdFoneSMS")->displayText(), QStringLiteral("(65)99988-7766"));
    EXPECT_EQ(controle<exq::MoneyEdit>(*outra, "vlCampo")->text(), QStringLiteral("12.345.678.901,23"));
    EXPECT_EQ(controle<exq::QueryCombo>(*outra, "idMunicipio")->currentText(), QStringLiteral("Cuiabá"));
    EXPECT_EQ(controle<exq::RadioGroup>(*outra, "flTipo")->ItemIndex(), 1);
    EXPECT_EQ(controle<exq::LookupField>(*outra, "idEstadoCivil")->Texto()->text(), QStringLiteral("CASADO(A)"));
    EXPECT_EQ(controle<exq::ColorCombo>(*outra, "dsCor")->currentText(), QStringLiteral("Red"));
    outra->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Compares every described field, Nulls included, so a kind that loads and saves differently
    // shows up even if it was not checked above.
    EXPECT_EQ(linha(chave), guardado);
}

TEST_P(FieldKinds, NothingGivenIsStoredAsNullOrTheKindsBlank)
{
    auto t = abre();
    t->tbtIncluiClick();
    controle<QLineEdit>(*t, "nmCampo")->setText(QStringLiteral("VAZIO"));
    t->tbtGravaClick();
    ASSERT_EQ(dialogs().messages(), QStringList());
    const int chave = t->ChaveID;
    // The CEP, the money and the options are left out of this list because each has a blank of its
    // own, checked below.
    for (const char* nula :
         {"dtCampo", "cdCPF", "cdCNPJ", "cdFoneSMS", "idUF", "idMunicipio", "dsUFs", "idEstadoCivil", "dsCor"})
        EXPECT_TRUE(exq::db::isNull(coluna(chave, QLatin1String(nula)))) << nula;
    // Five spaces, the hyphen and three spaces: the nine characters of a CEP with no digits typed.
    EXPECT_EQ(coluna(chave, QStringLiteral("cdCEP")).toString(), QStringLiteral("     -   "))
        << "a blank CEP keeps the blank pattern";
    EXPECT_EQ(coluna(chave, QStringLiteral("vlCampo")).toLongLong(), 0);
    EXPECT_EQ(coluna(chave, QStringLiteral("flTipo")).toInt(), 1) << "the first option, as the clearing leaves it";

    // A record with values, then a new one: the clearing leaves nothing of the first behind.
    t->tbtIncluiClick();
    preenche(*t);
    // The filled record is dropped without saving, so anything seen after the next insert starts
    // could only be left over in the controls.
    t->tbtCancelaClick();
    t->tbtIncluiClick();
    EXPECT_TRUE(controle<exq::QueryCombo>(*t, "idMunicipio")->Chave().isNull());
    // The one entry is the Null one. Cuiabá and Sinop would still be listed if clearing the state
    // did not also refill the city list.
    EXPECT_EQ(controle<exq::QueryCombo>(*t, "idMunicipio")->count(), 1) << "no cities without a state";
    EXPECT_TRUE(controle<exq::CheckList>(*t, "dsUFs")->Valor().isNull());
    EXPECT_TRUE(controle<exq::LookupField>(*t, "idEstadoCivil")->Chave().isNull());
    EXPECT_TRUE(controle<exq::ColorCombo>(*t, "dsCor")->Valor().isNull());
    EXPECT_EQ(controle<exq::MoneyEdit>(*t, "vlCampo")->Valor(), exq::Money());
}

TEST_P(FieldKinds, ValuesThatAreNotWhatTheirKindSaysAreRefused)
{
    struct Caso {
        const char* coluna;
        QString texto;
        QString mensagem;
    };
    // The first date does not exist and the second has no year. The two document numbers are the
    // valid ones used in preenche with the last check digit raised or lowered by one: 25 becomes
    // 24, and 81 becomes 82.
    const Caso casos[] = {
        {"dtCampo", QStringLiteral("31/02/2024"), QStringLiteral("A data \"Dt. Nascimento\" digitada é inválida!")},
        {"dtCampo", QStringLiteral("12/05"), QStringLiteral("A data \"Dt. Nascimento\" digitada é inválida!")},
        {"cdCPF", QStringLiteral("52998224724"), QStringLiteral("ATENÇÃO! O número do CPF é inválido!")},
        {"cdCNPJ", QStringLiteral("11222333000182"), QStringLiteral("ATENÇÃO! O número do CNPJ é inválido!")},
    };
    for (const Caso& caso : casos) {
        // The messages are compared as a whole list, so those of the previous case must be dropped
        // first.
        exq::test::resetDialogs();
        // Each case needs its own screen, because a refused save leaves the last one in the middle
        // of an insert.
        auto t = abre();
        t->tbtIncluiClick();
        controle<QLineEdit>(*t, "nmCampo")->setText(QStringLiteral("RECUSADO"));
        auto* edit = controle<exq::MaskedEdit>(*t, caso.coluna);
        edit->setTexto(caso.texto);
        t->tbtGravaClick();
        EXPECT_EQ(dialogs().messages(), QStringList{caso.mensagem}) << caso.coluna;
        EXPECT_EQ(t->Op, TOperacao::i) << "the record stays to be corrected";
        // Counts the whole table, so a row stored by an earlier case would be caught as well.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstCampos")).toInt(), 0);
    }
}

TEST_P(FieldKinds, SearchesByEqualTextBySubQueryAndOverTheJoin)
{
    // Writes to the table directly, past the screen's checks, which would refuse the ten-digit CPF
    // given to CAIO below.
    auto grava = [&](const QString& nome, const QString& cpf, const QVariant& estadoCivil, int uf) {
        db().exec(QStringLiteral("INSERT INTO tstCampos (nmCampo, cdCPF, idEstadoCivil, idUF) VALUES (:n, :c, :e, :u)"),
                  {{":n", nome}, {":c", cpf}, {":e", estadoCivil}, {":u", uf}});
    };
    const int solteiro = insere(
        QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('SOLTEIRO(A)') RETURNING idEstadoCivil"));
    grava(QStringLiteral("ANA"), QStringLiteral("52998224725"), casado, mt);
    grava(QStringLiteral("BIA"), QStringLiteral("11144477735"), solteiro, sp);
    // This CPF is ANA's without its last digit, which tells an equal match from a partial one. The
    // empty QVariant is bound as Null, so no search by civil status may find CAIO.
    grava(QStringLiteral("CAIO"), QStringLiteral("5299822472"), QVariant(), sp);

    auto t = abre();
    // Runs one search and returns the names in the order of the list, which is by name. Rows are
    // numbered from 0, and each must be made current before its field is read.
    auto nomes = [&](int item, const QString& texto) {
        t->cmbLocalizaPor->setCurrentIndex(item);
        t->EdtTextoLocaliza->setText(texto);
        t->BtnLocalizaClick();
        QStringList lista;
        for (int r = 0; r < t->QRY->rowCount(); ++r) {
            t->QRY->setRecNo(r);
            lista << t->QRY->FieldByName(QStringLiteral("nmCampo")).toString();
        }
        return lista;
    };
    EXPECT_EQ(nomes(1, QStringLiteral("52998224725")), QStringList{QStringLiteral("ANA")}) << "equal, not contains";
    EXPECT_EQ(nomes(1, QStringLiteral(" 5299822472 ")), QStringList{QStringLiteral("CAIO")}) << "trimmed";
    // Both ANA's and CAIO's numbers start with these digits, yet neither is equal to them.
    EXPECT_EQ(nomes(1, QStringLiteral("5299822")), QStringList());
    EXPECT_EQ(nomes(2, QStringLiteral("casad")), QStringList{QStringLiteral("ANA")}) << "through the sub-query";
    // Both descriptions contain this text, so the sub-query yields two keys and both records are
    // found.
    EXPECT_EQ(nomes(2, QStringLiteral("(A)")), (QStringList{QStringLiteral("ANA"), QStringLiteral("BIA")}));
    // Taken as a wildcard, the sign would match every description and return ANA and BIA.
    EXPECT_EQ(nomes(2, QStringLiteral("%")), QStringList()) << "wildcards are taken literally";
    // Typed in lower case, it has to match the stored "SP".
    EXPECT_EQ(nomes(3, QStringLiteral("sp")), (QStringList{QStringLiteral("BIA"), QStringLiteral("CAIO")}))
        << "a column of the joined table";
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// The inclusion types keep their colour in the notation later screens read as a font colour.
TEST_P(FieldKinds, InclusionTypeColourKeepsTheSystemsNotation)
{
    // The first set-up's compliment type (ELOGIO), given a colour.
    db().exec(QStringLiteral("UPDATE FunTipoInclusao SET dsCor = 'clGreen' WHERE nmTipoInclusao = 'ELOGIO'"));
    // Created by class name, as a base screen that the unique_ptr owns. The cast below gives
    // access to the registry's own members without taking over that ownership.
    std::unique_ptr<TfrmSimples> frm(ScreenRegistry::create(QStringLiteral("TfrmCadTipoInclusao")));
    auto* t = dynamic_cast<TfrmCadReferencia*>(frm.get());
    ASSERT_NE(t, nullptr);
    t->show();
    // The control is found by its object name, which here is "cbb" followed by the column.
    auto* cor = t->findChild<exq::ColorCombo*>(QStringLiteral("cbbdsCor"));
    ASSERT_NE(cor, nullptr);
    // Looks the colour up by name, so a result under a new name also shows that the rename was
    // stored.
    auto corGuardada = [&](const QString& nome) {
        return db().scalar(QStringLiteral("SELECT dsCor FROM FunTipoInclusao WHERE nmTipoInclusao = :n"),
                           {{":n", nome}});
    };

    // A stored colour loads selected and survives a save of the name.
    t->tbtAlteraClick();
    EXPECT_EQ(cor->currentText(), QStringLiteral("Green"));
    static_cast<QLineEdit*>(t->cadastro.controleNome())->setText(QStringLiteral("ELOGIOS"));
    t->tbtGravaClick();
    // Only the name was typed over, so the colour had to be loaded from the record and written
    // back unchanged.
    EXPECT_EQ(corGuardada(QStringLiteral("ELOGIOS")).toString(), QStringLiteral("clGreen"));

    // A new type stores no colour unless one is chosen, and the system's name when one is.
    t->tbtIncluiClick();
    // The first entry means no colour, and saving with it selected stores Null, as checked next.
    EXPECT_EQ(cor->currentIndex(), 0);
    static_cast<QLineEdit*>(t->cadastro.controleNome())->setText(QStringLiteral("SEM COR"));
    t->tbtGravaClick();
    EXPECT_TRUE(exq::db::isNull(corGuardada(QStringLiteral("SEM COR"))));
    t->tbtIncluiClick();
    static_cast<QLineEdit*>(t->cadastro.controleNome())->setText(QStringLiteral("QUEIXA"));
    cor->setCurrentIndex(cor->findText(QStringLiteral("Red")));
    t->tbtGravaClick();
    EXPECT_EQ(corGuardada(QStringLiteral("QUEIXA")).toString(), QStringLiteral("clRed"));
    // The stored name also has to convert back to the real colour: "clRed" gives full red with no
    // green or blue.
    EXPECT_EQ(exq::StringToColor(corGuardada(QStringLiteral("QUEIXA")).toString()), QColor(255, 0, 0));
    EXPECT_EQ(dialogs().messages(), QStringList());
}

EXQ_INSTANTIATE_DB_TEST(FieldKinds);

} // namespace
