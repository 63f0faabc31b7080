/*
 * Fixtures that seed a database for each test and leave the order screen to be opened by the test
 * itself. A derived SetUp runs the base one, which signs in and clears the order types, and then
 * inserts its own rows. The test calls abre to build the form and mostra to bring one order into
 * the data tab. Rows written before abre are there for the reads the form makes as it opens. The
 * free functions check the outcome, in the database or in the form's toolbar and tabs.
 */
#pragma once

// The order screen opened as the menu opens it, by the first administrator of a fresh
// database, over a few orders with their people, places and reference rows: three orders of
// each status (BarraDaOS), or one order with every tab's data (CargaDaOS).
#include "core/Local.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/ufrmCadOS.h"
#include "tests/registries/AoAbrir.h"
#include "tests/registries/EscolhePessoa.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

class CadOSFixture : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so each SetUp down the chain
        // has to check again before it touches the database.
        if (IsSkipped())
            return;
        // Clears the scripted answers and recorded messages before the sign-in, so a test starts
        // from an empty record.
        exq::test::resetDialogs();
        exq::test::EntraComoPrimeiroAdministrador(db());
        // The tests name their own order types: those a new database starts with stay out of
        // the lists they check.
        db().exec(QStringLiteral("DELETE FROM funTipoOS"));
    }
    void TearDown() override
    {
        // The form goes first, while the session and its database are still up; left to the
        // member's destructor, it would outlive TearDown.
        frm.reset();
        SessionTest::TearDown();
    }
    void abre()
    {
        // The new form is built before the assignment frees an old one. A test that reopens the
        // screen calls frm.reset() first, so that two forms never coexist.
        frm = std::make_unique<TfrmCadOS>();
        frm->show();
    }
    // Puts the list on the order and shows it in the data tab, at rest.
    void mostra(int idOS)
    {
        bool achou = false;
        // Only rows already loaded are looked at: an order outside the list's current rows is not
        // found. The loop stops on the match, which leaves the record position there for the
        // double click.
        for (int linha = 0; linha < frm->QRY->rowCount() && !achou; ++linha) {
            frm->QRY->setRecNo(linha);
            achou = frm->QRY->FieldByName(QStringLiteral("idOS")).toInt() == idOS;
        }
        // A failed ASSERT leaves mostra alone; the calling test goes on to its next line.
        ASSERT_TRUE(achou);
        frm->dbgDblClick();
        ASSERT_EQ(frm->ChaveID, idOS);
    }
    exq::test::OSRows linhas() { return exq::test::OSRows(db()); }
    std::unique_ptr<TfrmCadOS> frm;
};

// The history lines of an order, oldest first.
inline QStringList historicoDe(exq::db::Connection& c, int idOS)
{
    QStringList linhas;
    // The order rests on the key growing with each insert, not on a date. An order without history
    // gives an empty list.
    exq::db::Query q(c,
                     QStringLiteral("SELECT dsHistorico FROM funHistoricoOS WHERE idOs = :id ORDER BY idHistoricoOs"),
                     {{QStringLiteral(":id"), idOS}});
    while (q.next())
        linhas << q.text(QStringLiteral("dsHistorico"));
    return linhas;
}

// Asks the toolbar's action for the button, not the button itself, so the answer does not depend
// on the window being on screen. A button the toolbar does not hold also gives false.
inline bool visivelNaBarra(TfrmCadOS& frm, QToolButton* botao)
{
    for (QAction* acao : frm.ToolBar1->actions())
        if (frm.ToolBar1->widgetForAction(acao) == botao)
            return acao->isVisible();
    return false;
}

// A page's own isVisible would be false whenever another tab is in front, so the tab's flag is
// read instead. A widget that is not a page has index -1 and gives false.
inline bool abaVisivel(TfrmCadOS& frm, QWidget* aba)
{
    return frm.pgcDados->isTabVisible(frm.pgcDados->indexOf(aba));
}

// Three orders, of status 1, 2 and 3, and a type of each kind.
class BarraDaOS : public CadOSFixture {
protected:
    void SetUp() override
    {
        CadOSFixture::SetUp();
        if (IsSkipped())
            return;
        // Inserted after the base SetUp, which empties this table; any earlier and the rows would
        // be lost.
        db().exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PLANO', 1)"));
        db().exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PARTICULAR', 0)"));
        auto r = linhas();
        const int p = r.pessoa(QStringLiteral("SOLICITANTE"));
        // The status also serves as order number and day: status 2 gives order 2, dated 2 January
        // 2024 at 8:00.
        for (int status : {1, 2, 3})
            ordens_[status] = r.ordem({status, QDateTime(QDate(2024, 1, status), QTime(8, 0)), p, 0, 0, 0, 0, status});
    }
    // Order keys indexed by status, 1 to 3; slot 0 is unused and stays 0.
    int ordens_[4] = {};
};

// One order with its applicant, mother, deceased, addresses, cemetery, kinship and type.
class CargaDaOS : public CadOSFixture {
protected:
    void SetUp() override
    {
        CadOSFixture::SetUp();
        if (IsSkipped())
            return;
        auto r = linhas();
        solicitante_ = r.pessoa(QStringLiteral("CARLOS ALBERTO"));
        db().exec(
            QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725', cdRG = '123456' WHERE idPessoa = :p"),
            {{":p", solicitante_}});
        db().exec(QStringLiteral("UPDATE tbgPessoa SET cdTelefones = '(11) 3333-4444', dsEmail = 'c@a.com' "
                                 "WHERE idPessoa = :p"),
                  {{":p", solicitante_}});
        mae_ = r.pessoa(QStringLiteral("DONA ROSA"));
        falecido_ = r.pessoa(QStringLiteral("JOSÉ DE SOUZA"));
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dsApelido = 'ZÉ', dtNascimento = :n, dtFalecimento = :f, "
                                 "nnPeso = 70.5, nnAltura = 1.72 WHERE idPessoa = :p"),
                  {{":n", QDate(1950, 3, 4)}, {":f", QDate(2024, 5, 9)}, {":p", falecido_}});
        // The two addresses differ at every level, from state to postal code, so a control filled
        // from the wrong one shows a different text.
        casa_ = r.endereco(QStringLiteral("SP"), QStringLiteral("SÃO PAULO"), QStringLiteral("CENTRO"),
                           QStringLiteral("RUA DIREITA"), QStringLiteral("01002-000"));
        velorio_ = r.endereco(QStringLiteral("MG"), QStringLiteral("BELO HORIZONTE"), QStringLiteral("SAVASSI"),
                              QStringLiteral("RUA PERNAMBUCO"), QStringLiteral("30130-150"));
        cemiterio_ = r.cemiterio(QStringLiteral("CEMITÉRIO DA SAUDADE"));
        db().exec(QStringLiteral("INSERT INTO TbgParentesco (dsParentesco) VALUES ('FILHO')"));
        // The highest key is that of the row just inserted, as long as nothing else is inserted in
        // between.
        parentesco_ = db().scalar(QStringLiteral("SELECT MAX(idParentesco) FROM TbgParentesco")).toInt();
        db().exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PARTICULAR', 0)"));
        tipo_ = db().scalar(QStringLiteral("SELECT MAX(idTipoOS) FROM funTipoOS")).toInt();
        // The branch comes from the signed-in session, so this needs the base SetUp to have run.
        const int filial = Local->idFilialUsuario;
        os_ = r.ordem(
            {321, QDateTime(QDate(2024, 5, 10), QTime(14, 30)), solicitante_, falecido_, 0, filial, cemiterio_});
        // Fills the columns that the insert above leaves out. The credit is in hundredths: 150050
        // shows as 1.500,50. The air transfer flag makes that tab visible, and the body's state
        // and city reuse those of the wake.
        db().exec(
            QStringLiteral(
                "UPDATE funOS SET idMaeSolicitante = :mae, idLogradouroSolicitante = :casa, nnEnderecoSolicitante = "
                "'100', dsComplementoEndereco = 'AP 1', idLogradouroVelorio = :vel, nnEnderecoVelorio = '5', "
                "dsComplementoVelorio = 'SALA 2', dsLocalVelorio = 'PERTO DA PRAÇA', idParentescoSolicitante = :par, "
                "nmContato1 = 'LUCIA', cdTelefoneContato1 = '9999', idTipoOS = :tipo, dtSepultamento = :sep, "
                "flAtendimentoPorTelefone = 1, flComTrasladoAereo = 1, vlCredito = 150050, dsComentario = 'OBS 1', "
                "nmCelebranteCerimonial = 'PADRE JOÃO', idEstadoCorpo = :ec, idCidadeCorpo = :cc, "
                "dsLocalFalecimento = 'HOSPITAL', idFilialCadastro = :f WHERE idOS = :id"),
            {{":mae", mae_},
             {":casa", casa_.idLogradouro},
             {":vel", velorio_.idLogradouro},
             {":par", parentesco_},
             {":tipo", tipo_},
             {":sep", QDateTime(QDate(2024, 5, 11), QTime(10, 0))},
             {":ec", velorio_.idEstado},
             {":cc", velorio_.idCidade},
             {":f", filial},
             {":id", os_}});
    }
    int solicitante_ = 0, mae_ = 0, falecido_ = 0, cemiterio_ = 0, parentesco_ = 0, tipo_ = 0, os_ = 0;
    exq::test::OSRows::Endereco casa_, velorio_;
};
