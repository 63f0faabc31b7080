// The partner companies report on both engines: the bank data printed only for a user who holds
// the right (granted and not denied) and ticks the box; the part of a name found whatever its
// case, accents, apostrophes or percent signs; region, state and city narrowing each other; a
// partner without an address left out.
#include "core/Local.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpEmpresasParceiras.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>

using exq::test::dialogs;
using exq::test::FechaPrevias;
using Tela = TfrmImpEmpresasParceiras;

namespace {

// The states of the first set-up; in regions Nordeste (CE: FORTALEZA and SOBRAL; PI: TERESINA)
// and Sudeste (SP: SÃO PAULO), one
// street in each city, and five partners: FUNERÁRIA SÃO JOSÉ (FORTALEZA, with its bank account),
// D'ÁVILA TRASLADOS (SOBRAL), 100% LUTO (TERESINA), CAPELA PAULISTA (SÃO PAULO) and SEM
// ENDEREÇO (no street).
class EmpresasParceiras : public exq::test::SessionTest {
protected:
    // Builds the same data for each test: ids of existing regions and states are read first, then
    // places are inserted, then the partners that point at them. The tests sign in, change rights
    // or open the screen only after this, so no screen exists yet when it ends.
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base set-up only marks the test; it does not leave this function.
        // Without the return, the inserts below would still run.
        if (IsSkipped())
            return;
        admin = exq::test::EntraComoPrimeiroAdministrador(db());
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Regions and states are looked up rather than inserted, because the database already
        // holds them. Their ids are kept to choose entries in the combos later.
        for (const char* nome : {"Nordeste", "Sudeste"})
            regiao[QString::fromLatin1(nome)] = id(QStringLiteral("SELECT idRegiao FROM tbgRegiao WHERE nmRegiao = :n"),
                                                   {{":n", QString::fromLatin1(nome)}});
        for (const char* sigla : {"CE", "PI", "SP"})
            estados[QString::fromLatin1(sigla)] =
                id(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE sgEstado = :s"),
                   {{":s", QString::fromLatin1(sigla)}});
        // These calls read estados and fill logradouro, so they stand after the loop above and
        // before the inserts of the partners.
        rua(QStringLiteral("FORTALEZA"), QStringLiteral("CE"));
        rua(QStringLiteral("SOBRAL"), QStringLiteral("CE"));
        rua(QStringLiteral("TERESINA"), QStringLiteral("PI"));
        rua(QStringLiteral("SÃO PAULO"), QStringLiteral("SP"));
        const int banco = id(QStringLiteral("INSERT INTO funBanco (nmBanco, cdCodigo) VALUES ('BANCO DO NORDESTE',"
                                            " '004') RETURNING idBanco"));
        // The only partner with a CNPJ, contacts and an account, so any bank data found in a
        // report comes from this row.
        db().exec(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdCNPJ, idLogradouro, nnEndereco,"
                                 " cdTelefones, cdEmail, idBanco, cdAgencia, cdOP, cdConta, cdDigito) VALUES"
                                 " ('FUNERÁRIA SÃO JOSÉ', '12345678000190', :l, '10', '(85) 3333-0000',"
                                 " 'sj@exemplo.com', :b, '1234', '001', '98765', '3')"),
                  {{":l", logradouro.value(QStringLiteral("FORTALEZA"))}, {":b", banco}});
        // The names go in as bound parameters, so the apostrophe and the percent sign need no
        // escaping here.
        for (const auto& [nome, cidade] : {std::pair{"D'ÁVILA TRASLADOS", "SOBRAL"}, std::pair{"100% LUTO", "TERESINA"},
                                           std::pair{"CAPELA PAULISTA", "SÃO PAULO"}})
            db().exec(
                QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, idLogradouro) VALUES (:n, :l)"),
                {{":n", QString::fromUtf8(nome)}, {":l", logradouro.value(QString::fromUtf8(cidade))}});
        // idLogradouro is not given, so nothing ties this partner to a city. It is the fifth row
        // in the table, while the unfiltered report counts four.
        db().exec(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('SEM ENDEREÇO')"));
    }
    void TearDown() override
    {
        // The screen is a member and would otherwise live until the fixture itself is destroyed,
        // after the base tear-down has run.
        tela.reset();
        SessionTest::TearDown();
    }

    // Inserts a city, a district in it and a street in the district, each row taking the id
    // returned by the one before. The city and street ids are stored under the city's name, so a
    // second call with the same name would replace them. An abbreviation missing from estados
    // would give the state id 0.
    void rua(const QString& nomeCidade, const QString& sigla)
    {
        const int cidade = id(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES (:n, :e)"
                                             " RETURNING idCidade"),
                              {{":n", nomeCidade}, {":e", estados.value(sigla)}});
        cidades[nomeCidade] = cidade;
        const int bairro = id(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('CENTRO', :c)"
                                             " RETURNING idBairro"),
                              {{":c", cidade}});
        logradouro[nomeCidade] = id(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro)"
                                                   " VALUES ('RUA PRINCIPAL', '60000000', :b) RETURNING idLogradouro"),
                                    {{":b", bairro}});
    }
    int id(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    // Replaces any screen already open with a new one. Tests that change the user or the rights do
    // so before calling it.
    void abre()
    {
        tela = std::make_unique<Tela>();
        tela->show();
    }
    // The partners the statement gives, in its order.
    QStringList parceiros(bool comBanco = false)
    {
        // Runs the statement built from the screen's current filters directly, so filters can be
        // checked without printing a report.
        const exq::reports::ComandoSql c = tela->MontaRelatorio(comBanco);
        exq::db::Query q(db(), c.sql, c.params);
        QStringList nomes;
        while (q.next())
            nomes << q.text(QStringLiteral("nmEmpresaParceira"));
        return nomes;
    }
    // The entries in the order shown, including the leading one that stands for all, which
    // therefore counts in every size compared below.
    static QStringList textos(const exq::QueryCombo* combo)
    {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }
    // The report's text as its PDF shows it, after a run.
    QString impresso()
    {
        // Must exist before the click, as it counts the previews opened while it is alive. Each
        // run makes its own, so the count expected is 1 even on a second run.
        FechaPrevias previas;
        tela->btnVisualizaClick();
        EXPECT_EQ(previas.abertas, 1);
        // With no report the text is empty, so the test fails on its checks instead of using a
        // null pointer. An empty text would also pass any check that something is absent, so
        // callers look for something present too.
        if (!tela->relatorio())
            return {};
        // The folder and the PDF are removed when this goes out of scope, after the text to return
        // has been read.
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("parceiras.pdf"));
        EXPECT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        return exq::test::report::pdfText(pdf);
    }
    // The box's state for the user signed in, and what a run prints with it ticked (also when
    // the box could not be ticked by hand).
    void confere(bool habilitada)
    {
        abre();
        EXPECT_FALSE(tela->chkdadosBancario->isChecked());
        EXPECT_EQ(tela->chkdadosBancario->isEnabled(), habilitada);
        const QString semMarcar = impresso();
        // Shows that the partner owning the account was printed, which gives the two absences
        // below their meaning.
        EXPECT_TRUE(semMarcar.contains(QStringLiteral("FUNERÁRIA SÃO JOSÉ"))) << semMarcar.toStdString();
        EXPECT_FALSE(semMarcar.contains(QStringLiteral("BANCO DO NORDESTE")));
        EXPECT_FALSE(semMarcar.contains(QStringLiteral("Agência")));
        // setChecked also works on a disabled box, so the case without the right is run with the
        // box ticked as well. The report itself has to hold the data back, not just the box.
        tela->chkdadosBancario->setChecked(true);
        const QString marcado = impresso();
        // One comparison serves both cases: with the right each label and value must appear,
        // without it none may.
        for (const char* dado : {"Banco: BANCO DO NORDESTE", "Agência: 1234", "OP: 001", "Conta: 98765", "Dígito: 3"})
            EXPECT_EQ(marcado.contains(QString::fromUtf8(dado)), habilitada) << dado << "\n" << marcado.toStdString();
        // Covers both runs: neither printing nor holding the data back may raise a message.
        EXPECT_EQ(dialogs().messages(), QStringList());
    }

    int admin = 0;
    // Ids by name: regions by their name, states by abbreviation, cities and streets by the name
    // of the city.
    QMap<QString, int> regiao, estados, cidades, logradouro;
    // Null until abre is called.
    std::unique_ptr<Tela> tela;
};

TEST_P(EmpresasParceiras, TheRegisterGroupedByCityWithoutThePartnerWithoutAnAddress)
{
    abre();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Impressão de Empresas Parceiras"));
    // The order follows the places, not the partners' names: FUNERÁRIA SÃO JOSÉ in FORTALEZA comes
    // before D'ÁVILA TRASLADOS in SOBRAL.
    EXPECT_EQ(parceiros(), (QStringList{QStringLiteral("FUNERÁRIA SÃO JOSÉ"), QStringLiteral("D'ÁVILA TRASLADOS"),
                                        QStringLiteral("100% LUTO"), QStringLiteral("CAPELA PAULISTA")}));
    const QString texto = impresso();
    // Some values are checked in their printed form: the stored 12345678000190 comes out as
    // 12.345.678/0001-90, and street and number are joined as RUA PRINCIPAL, 10.
    for (const QString& esperado :
         {QStringLiteral("Relatório de Empresas Parceiras"), QStringLiteral("Cidade: -- Todas as Cidades --"),
          QStringLiteral("FORTALEZA - CE"), QStringLiteral("CNPJ: 12.345.678/0001-90"),
          QStringLiteral("Telefones: (85) 3333-0000"), QStringLiteral("E-mail: sj@exemplo.com"),
          QStringLiteral("Endereço: RUA PRINCIPAL, 10"), QStringLiteral("SÃO PAULO - SP"),
          QStringLiteral("Total de empresas parceiras: 4")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("SEM ENDEREÇO")));
}

// The first administrator holds every right of a new database.
TEST_P(EmpresasParceiras, TheRightGrantedShowsTheBankDataWhenAskedFor)
{
    confere(true);
}

TEST_P(EmpresasParceiras, TheRightDeniedHidesThemWhateverTheBox)
{
    // The user is still the administrator of the test above, so the denial has to win over a right
    // already granted. It is written before confere opens the screen.
    exq::test::NegaOperacoes(db(), {Tela::kDireitoDadosBancarios});
    confere(false);
}

TEST_P(EmpresasParceiras, AUserWithoutTheRightNeverSeesThem)
{
    const int filial = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('MATRIZ') RETURNING idFilial"));
    exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Senha#Forte1"));
    confere(false);
}

TEST_P(EmpresasParceiras, AUserWhoseOnlyRightIsTheBankDataSeesThem)
{
    const int filial = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('MATRIZ') RETURNING idFilial"));
    exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Senha#Forte1"));
    // flTodasOperacoes is 0, so the group gives no more than the single operation linked to it
    // below.
    const int grupo = id(QStringLiteral("INSERT INTO segGrupo (nmGrupo, flExclusao, flTodasOperacoes)"
                                        " VALUES ('BANCOS', 0, 0) RETURNING idGrupo"));
    // Local->idUsuario is by now the second user, since the sign-in above replaced the
    // administrator.
    db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
              {{":p", Local->idUsuario}, {":g", grupo}});
    // The operation's id is found by its code. A code not in the table would insert no row, and
    // confere(true) would then fail.
    db().exec(QStringLiteral("INSERT INTO segOperacaoGrupo (idGrupo, idOperacao) SELECT :g, idOperacao"
                             " FROM segOperacao WHERE cdOperacao = :c"),
              {{":g", grupo}, {":c", Tela::kDireitoDadosBancarios}});
    // The user signed in before the group existed, so the rights are loaded again before the
    // screen opens.
    Local->SelecionaOperacoes();
    confere(true);
}

TEST_P(EmpresasParceiras, PartsOfNamesWhateverTheirCaseAccentsAndSigns)
{
    abre();
    struct Caso {
        const char* digitado;
        QStringList achados;
    };
    // The signs must be taken literally. As LIKE wildcards, "%" and "_" would each match all four
    // partners; here "%" finds only 100% LUTO and "_" finds none. "endereço" does occur in a name,
    // SEM ENDEREÇO, but that partner has no address and stays out.
    const Caso casos[] = {
        {"sao jose", {QStringLiteral("FUNERÁRIA SÃO JOSÉ")}},
        {"Funerária", {QStringLiteral("FUNERÁRIA SÃO JOSÉ")}},
        {"d'avila", {QStringLiteral("D'ÁVILA TRASLADOS")}},
        {"'", {QStringLiteral("D'ÁVILA TRASLADOS")}},
        {"100%", {QStringLiteral("100% LUTO")}},
        {"%", {QStringLiteral("100% LUTO")}},
        {"_", {}},
        {"paulist", {QStringLiteral("CAPELA PAULISTA")}},
        {"endereço", {}},
    };
    for (const Caso& caso : casos) {
        // Adds the typed text to a failure's message, as all cases share one check.
        SCOPED_TRACE(caso.digitado);
        tela->edtNmEmpresa->setText(QString::fromUtf8(caso.digitado));
        EXPECT_EQ(parceiros(), caso.achados);
    }
}

TEST_P(EmpresasParceiras, RegionStateAndCityNarrowEachOther)
{
    abre();
    EXPECT_EQ(textos(tela->cmbRegiao).first(), QStringLiteral("-- TODAS AS REGIÕES"));
    const QStringList todos = textos(tela->cmbEstado);
    EXPECT_EQ(todos.first(), QStringLiteral("-- Todos os Estados --"));
    EXPECT_TRUE(todos.contains(QStringLiteral("SP - São Paulo")));
    // 26 states, the Federal District and the entry for all of them make 28.
    EXPECT_EQ(todos.size(), 28) << "every state and the Federal District";
    tela->cmbRegiao->setChave(regiao.value(QStringLiteral("Nordeste")));
    const QStringList nordeste = textos(tela->cmbEstado);
    // The nine states of the region and the entry for all.
    EXPECT_EQ(nordeste.size(), 10);
    EXPECT_TRUE(nordeste.contains(QStringLiteral("CE - Ceará")));
    EXPECT_TRUE(nordeste.contains(QStringLiteral("PI - Piauí")));
    EXPECT_FALSE(nordeste.contains(QStringLiteral("SP - São Paulo")));
    // Choosing a region alone already narrows the cities, with no state chosen: SÃO PAULO is gone.
    EXPECT_EQ(textos(tela->cmbCidade),
              (QStringList{QStringLiteral("-- Todas as Cidades --"), QStringLiteral("FORTALEZA"),
                           QStringLiteral("SOBRAL"), QStringLiteral("TERESINA")}));
    EXPECT_EQ(parceiros(), (QStringList{QStringLiteral("FUNERÁRIA SÃO JOSÉ"), QStringLiteral("D'ÁVILA TRASLADOS"),
                                        QStringLiteral("100% LUTO")}));
    tela->cmbEstado->setChave(estados.value(QStringLiteral("CE")));
    EXPECT_EQ(textos(tela->cmbCidade), (QStringList{QStringLiteral("-- Todas as Cidades --"),
                                                    QStringLiteral("FORTALEZA"), QStringLiteral("SOBRAL")}));
    // The partners of FORTALEZA and SOBRAL; the one in TERESINA drops out with its state.
    EXPECT_EQ(parceiros().size(), 2);
    tela->cmbCidade->setChave(cidades.value(QStringLiteral("SOBRAL")));
    EXPECT_EQ(parceiros(), QStringList{QStringLiteral("D'ÁVILA TRASLADOS")});
    EXPECT_TRUE(impresso().contains(QStringLiteral("Cidade: SOBRAL")));
    // Another region: the state and the city back to every one of it.
    tela->cmbRegiao->setChave(regiao.value(QStringLiteral("Sudeste")));
    EXPECT_EQ(tela->cmbEstado->currentText(), QStringLiteral("-- Todos os Estados --"));
    EXPECT_EQ(textos(tela->cmbCidade),
              (QStringList{QStringLiteral("-- Todas as Cidades --"), QStringLiteral("SÃO PAULO")}));
    // CE and SOBRAL were chosen before the region changed. Had either filter stayed in force, this
    // list would be empty.
    EXPECT_EQ(parceiros(), QStringList{QStringLiteral("CAPELA PAULISTA")});
}

// Asks for the statement directly, without the box or the user's right, so the argument alone
// decides. The columns must exist in both forms, as they are read by name each time; only their
// content differs.
TEST_P(EmpresasParceiras, TheBankColumnsCarryNothingUnlessAllowed)
{
    abre();
    for (const bool comBanco : {false, true}) {
        const exq::reports::ComandoSql c = tela->MontaRelatorio(comBanco);
        exq::db::Query q(db(), c.sql, c.params);
        // The first row is FUNERÁRIA SÃO JOSÉ, the one partner with an account, so an empty value
        // here means it was held back. The assertion stops the test if there is no row to read.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("nmBanco")), comBanco ? QStringLiteral("BANCO DO NORDESTE") : QString());
        EXPECT_EQ(q.text(QStringLiteral("cdConta")), comBanco ? QStringLiteral("98765") : QString());
    }
}

// TEST_P bodies run only once instantiated with parameters; this supplies the database engines.
EXQ_INSTANTIATE_DB_TEST(EmpresasParceiras);

} // namespace
