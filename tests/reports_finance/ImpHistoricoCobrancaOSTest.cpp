// The collection history of a period on both engines: whole days, the branch and author
// filters, notes whose order lacks a requester or whose author is gone, the lists' narrowing,
// the date-order refusal and the run to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpHistoricoCobrancaOS.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_finance/InadimplenciaFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Puts two awkward notes on top of the delinquency fixture's data and opens the screen over them.
// Most tests read the SQL the screen builds from its current fields through linhas(); the refusal
// and the run to PDF go through the button.
class ImpHistoricoCobrancaOS : public exq::test::InadimplenciaFixture {
protected:
    void SetUp() override
    {
        InadimplenciaFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so it is asked for again here
        // before the database is touched.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // A note by a user who is gone, and one on an order without requester or street.
        db().exec(QStringLiteral("INSERT INTO funHistoricoCobrancaOS (idOS, dsHistoricoCobranca, dtHistoricoCobranca,"
                                 " idUsuario) VALUES (:o, 'Autor que saiu', :d, 987654)"),
                  {{":o", os5002}, {":d", QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59))}});
        // Requester and street are simply not given. The destination D'OESTE puts 5006 under
        // admOeste, which is why that filter later finds it beside 5002.
        const int semSolicitante = id(QStringLiteral("INSERT INTO funOS (cdOS, idStatusOS, idFilialDestino)"
                                                     " VALUES (5006, 1, :f) RETURNING idOS"),
                                      {{":f", filial.value(QStringLiteral("D'OESTE"))}});
        // This note stands on the first second of 02/05/2024 and the one above on the last, so a
        // bound that cuts the day short at either end loses a row.
        nota(semSolicitante, QDateTime(QDate(2024, 5, 2), QTime(0, 0)), QStringLiteral("Sem solicitante"));
        tela = std::make_unique<TfrmImpHistoricoCobrancaOS>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen is closed while the fixture is still up; left to the member's destructor it
        // would outlive TearDown. After a skip the pointer is null and the reset does nothing.
        tela.reset();
        InadimplenciaFixture::TearDown();
    }

    // "cdOS text login" per row.
    QStringList linhas()
    {
        // Runs the statement directly, with no button, date check or preview, so a test sees just
        // what the current fields select. A missing author gives "-"; a present one gives the
        // fixed word "login", whatever the name.
        const exq::reports::ComandoSql c = tela->MontaHistorico();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringLiteral("%1 %2 %3")
                         .arg(q.integer(QStringLiteral("cdOS")))
                         .arg(q.text(QStringLiteral("dsHistoricoCobranca")))
                         .arg(q.isNull(QStringLiteral("nmLogin")) ? QStringLiteral("-") : QStringLiteral("login"));
        return saida;
    }

    // Qt emits activated only when a user picks an entry, not when code changes the index, so the
    // signal is sent by hand for the screen to react as it would to a click.
    static void escolhe(exq::QueryCombo* combo, int chave)
    {
        combo->setChave(chave);
        emit combo->activated(combo->currentIndex());
    }

    std::unique_ptr<TfrmImpHistoricoCobrancaOS> tela;
};

TEST_P(ImpHistoricoCobrancaOS, ListsEveryNoteOfTheWholeDays)
{
    EXPECT_EQ(tela->edtDe->Texto(), QStringLiteral("15/06/2024"));
    EXPECT_EQ(tela->edtAte->Texto(), QStringLiteral("15/06/2024"));
    EXPECT_EQ(tela->focusWidget(), tela->cbbFilialAdm);
    EXPECT_TRUE(linhas().isEmpty());

    // Start and end are the same day, and the notes of 00:00:00 and 23:59:59 must both come back.
    tela->edtDe->setTexto(QStringLiteral("02/05/2024"));
    tela->edtAte->setTexto(QStringLiteral("02/05/2024"));
    EXPECT_EQ(linhas(), (QStringList{"5001 Cliente prometeu pagar login", "5002 Autor que saiu -",
                                     "5006 Sem solicitante login"}));
    tela->edtAte->setTexto(QStringLiteral("03/05/2024"));
    EXPECT_EQ(linhas().size(), 4) << "the hidden branch's note too: this history is by date";

    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QList<int> ordens;
    };
    const Caso casos[] = {
        {"a receiving branch",
         [&] { escolhe(tela->CmbFilialRecebedora, filial.value(QStringLiteral("CENTRO"))); },
         {5001}},
        {"an administrative branch", [&] { escolhe(tela->cbbFilialAdm, admOeste); }, {5002, 5006}},
        {"an author", [&] { escolhe(tela->CmbUsuario, admin); }, {5001, 5004, 5006}},
    };
    for (const Caso& caso : casos) {
        // This is the only reset between cases. The second case expects 5002 and 5006 although the
        // first chose CENTRO, so changing the administrative branch has to drop the choice made in
        // the receiving branch list.
        escolhe(tela->cbbFilialAdm, 0);
        caso.ajusta();
        QList<int> ordens;
        for (const QString& l : linhas())
            ordens << l.section(u' ', 0, 0).toInt();
        EXPECT_EQ(ordens, caso.ordens) << caso.nome;
    }
}

TEST_P(ImpHistoricoCobrancaOS, EachNoteCarriesItsRequestersAddress)
{
    // A street with a neighbourhood and a district (the district's own city and state), one
    // without district, and an order without street: every note stays, with what its street has.
    tela->edtDe->setTexto(QStringLiteral("02/05/2024"));
    tela->edtAte->setTexto(QStringLiteral("02/05/2024"));
    const exq::reports::ComandoSql c = tela->MontaHistorico();
    QStringList enderecos;
    exq::db::Query q(db(), c.sql, c.params);
    while (q.next()) {
        QStringList campos{QString::number(q.integer(QStringLiteral("cdOS")))};
        // A null column prints as "-", which keeps it apart from an empty text. An inner join to
        // any part of the address would lose 5002 or 5006 altogether.
        for (const char* coluna : {"nmLogradouro", "cdCEP", "nmBairro", "nmCidade", "sgEstado", "nmDistrito",
                                   "CidadeDistrito", "EstadoDistrito", "SiglaEstadoDistrito"})
            campos << (q.isNull(QString::fromLatin1(coluna)) ? QStringLiteral("-")
                                                             : q.text(QString::fromLatin1(coluna)));
        enderecos << campos.join(u'|');
    }
    EXPECT_EQ(enderecos, (QStringList{QStringLiteral("5001|RUA DAS FLORES|13025-000|CAMBUÍ|CAMPINAS|SP|SOUSAS|CAMPINAS|"
                                                     "SÃO PAULO|SP"),
                                      QStringLiteral("5002|AV. DO MAR|11060-000|GONZAGA|SANTOS|SP|-|-|-|-"),
                                      QStringLiteral("5006|-|-|-|-|-|-|-|-|-")}));
}

TEST_P(ImpHistoricoCobrancaOS, AnAdministrativeBranchNarrowsTheLists)
{
    const auto textos = [](const QComboBox* c) {
        QStringList t;
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
        return t;
    };
    // The list starts with every branch, the hidden one included; the count against tbgFilial
    // below checks the same after the filter is lifted.
    EXPECT_TRUE(textos(tela->CmbFilialRecebedora).contains(QStringLiteral("OCULTA")));
    EXPECT_EQ(textos(tela->CmbUsuario).size(), 2) << "the administrator";
    escolhe(tela->cbbFilialAdm, admOeste);
    EXPECT_EQ(textos(tela->CmbFilialRecebedora), (QStringList{"-- SEM FILTRO POR FILIAL --", "D'OESTE", "SUL"}));
    EXPECT_EQ(textos(tela->CmbUsuario), QStringList{"-- SEM FILTRO POR USUÁRIO --"});
    escolhe(tela->cbbFilialAdm, 0);
    // One entry for no filter plus one for each row of the table, counted in the database so that
    // a branch added to the fixture does not break the test.
    EXPECT_EQ(textos(tela->CmbFilialRecebedora).size(),
              1 + db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial")).toInt());
    EXPECT_EQ(textos(tela->CmbUsuario).size(), 2);
}

TEST_P(ImpHistoricoCobrancaOS, AStartAfterTheEndIsRefused)
{
    // The end stays at the opening date, 15/06/2024, so the start is past it by a single day, the
    // smallest difference that must be refused.
    tela->edtDe->setTexto(QStringLiteral("16/06/2024"));
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data inicial não pode ser maior que a final.")});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(tela->focusWidget(), tela->edtDe);
    EXPECT_EQ(previas.abertas, 0);
}

TEST_P(ImpHistoricoCobrancaOS, ARunPrintsTheNotesUnderTheirOrders)
{
    // The earlier start brings in "Ligação sem resposta" beside the three notes of 02/05/2024,
    // hence "Históricos: 4".
    tela->edtDe->setTexto(QStringLiteral("01/04/2024"));
    tela->edtAte->setTexto(QStringLiteral("02/05/2024"));
    FechaPrevias previas;
    tela->btnVisualizar->click();
    // Stops the test here, since the export below needs the report that a finished run leaves in
    // the screen.
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("historico.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const char* esperado :
         {"Histórico de Cobrança de OS", "Período: De", "01/04/2024 até 02/05/2024",
          "Filial Recebedora: -- SEM FILTRO POR FILIAL --", "OS 5001", "JOÃO D'ÁVILA", "Ligação sem resposta",
          "Cliente prometeu pagar", "Autor que saiu", "OS 5006", "Históricos: 4"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The older note has to be printed before the newer one.
    EXPECT_LT(texto.indexOf(QStringLiteral("Ligação sem resposta")), texto.indexOf(QStringLiteral("Cliente prometeu")));
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// GoogleTest runs no TEST_P without an instantiation; this one supplies the database engines as
// the parameter.
EXQ_INSTANTIATE_DB_TEST(ImpHistoricoCobrancaOS);

} // namespace
