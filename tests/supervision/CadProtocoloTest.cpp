// The protocol screen: the user's own list and its searches, the new protocol's pre-filled
// fields, checks and save, and the refusals of edit and delete.
#include "tests/supervision/ProtocolosFixture.h"

#include "supervision/screens/ufrmCadProtocolo.h"
#include "tests/support/Usuarios.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

using exq::test::dialogs;

namespace {

// Each test writes protocols straight into the database, opens the screen on them and reads back
// its query, fields and dialogs. Times are measured from one pinned instant, so dates and order do
// not depend on when the test runs.
class CadProtocolo : public ProtocolosTest {
protected:
    void Prepara() override
    {
        agora = QDateTime(QDate(2026, 12, 10), QTime(14, 30, 0));
        // Pinning the database clock lets the new protocol's date, time and stored timestamp be
        // compared exactly with agora.
        db().pinClock(agora);
        // The SMS number is left null on purpose: the new protocol's phone must then be filled
        // from cdTelefones.
        db().exec(QStringLiteral("UPDATE tbgPessoa SET dsEmail = 'adm@grupo.com', cdFoneSMS = NULL, "
                                 "cdTelefones = '(11) 5555-0000' WHERE idPessoa = :id"),
                  {{":id", idUsuario}});
    }
    void TearDown() override
    {
        // The form is destroyed before the base teardown, since its query still uses the database.
        frm.reset();
        ProtocolosTest::TearDown();
    }
    TfrmCadProtocolo& abre()
    {
        frm = std::make_unique<TfrmCadProtocolo>();
        frm->show();
        return *frm;
    }
    int linhas() { return frm->QRY->rowCount(); }
    // The first argument is the position in the search combo: 0 is the protocol number, 1 the
    // title, 2 the status and 3 the date. A screen must be open already.
    void busca(int por, const QString& texto)
    {
        frm->cmbLocalizaPor->setCurrentIndex(por);
        frm->EdtTextoLocaliza->setText(texto);
        frm->BtnLocalizaClick();
    }

    QDateTime agora;
    std::unique_ptr<TfrmCadProtocolo> frm;
};

TEST_P(CadProtocolo, ListsTheUsersThirtyNewestAndSearchesWithBoundValues)
{
    // The protocols are one hour apart: number 0 is 32 hours old and number 31 one hour old, so
    // "Pedido 31" must head the list.
    for (int i = 0; i < 32; ++i)
        novoProtocolo(QStringLiteral("Pedido %1").arg(i), 0, nullptr, agora.addSecs(-3600 * (32 - i)));
    // These two are three days old, older than all 32 above, so they fall outside the thirty first
    // listed and can be reached only by searching.
    const int cem = novoProtocolo(QStringLiteral("100% pronto"), 0, nullptr, agora.addDays(-3));
    novoProtocolo(QStringLiteral("1000 pronto"), 0, nullptr, agora.addDays(-3));

    TfrmCadProtocolo& f = abre();
    ASSERT_EQ(linhas(), 30);
    EXPECT_EQ(f.QRY->FieldByName(QStringLiteral("dsTitulo")).toString(), QStringLiteral("Pedido 31"));

    busca(0, QStringLiteral("12a"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um número de protocolo válido!"));
    busca(0, QString::number(campo(cem, "nnProtocolo").toInt()));
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(f.QRY->FieldByName(QStringLiteral("idProtocolo")).toInt(), cem);

    // "%" and "_" are plain text.
    busca(1, QStringLiteral("0%"));
    // As a wildcard, "0%" would also match "1000 pronto" and titles such as "Pedido 10"; as plain
    // text it occurs in one title. Likewise "pedido _" would otherwise match the one-digit titles.
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(f.QRY->FieldByName(QStringLiteral("dsTitulo")).toString(), QStringLiteral("100% pronto"));
    busca(1, QStringLiteral("pedido _"));
    EXPECT_EQ(linhas(), 0);
    busca(2, QStringLiteral("nov"));
    // All 34 protocols are new, 32 plus the two older ones, so the limit of thirty on the opening
    // list does not apply to a search.
    EXPECT_EQ(linhas(), 34);

    busca(3, agora.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
    // The oldest of the hourly protocols is from 06:30 on 9 December, so 7 December holds just the
    // two older ones.
    EXPECT_EQ(linhas(), 2);
    busca(3, QStringLiteral("31/02/2026"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe uma data válida!"));
}

TEST_P(CadProtocolo, AnotherUsersProtocolIsFoundNeitherInTheListNorByNumber)
{
    const int meu = novoProtocolo(QStringLiteral("do administrador"));
    // The sign-in changes between the two inserts: the first protocol belongs to the administrator
    // and the second to the user now in Local.
    exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, QStringLiteral("Outra.Senha1"));
    const int dele = novoProtocolo(QStringLiteral("do outro"), Local->idUsuario);

    TfrmCadProtocolo& f = abre();
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(f.QRY->FieldByName(QStringLiteral("idProtocolo")).toInt(), dele);
    busca(0, QString::number(campo(meu, "nnProtocolo").toInt()));
    EXPECT_EQ(linhas(), 0);
    busca(1, QStringLiteral("administrador"));
    EXPECT_EQ(linhas(), 0);

    // Opened on the other's key, as the concluded-protocols screen opens one: still nothing.
    frm.reset();
    // The key and the consultation flag are set before show(), so they are in place when the
    // screen first loads. Even a known key must not get round the restriction to the user's own
    // protocols.
    frm = std::make_unique<TfrmCadProtocolo>();
    frm->ChaveID = meu;
    frm->Consulta = true;
    frm->show();
    EXPECT_EQ(linhas(), 0);
}

TEST_P(CadProtocolo, ANewProtocolIsPrefilledCheckedAndNumberedByTheServer)
{
    // A second destination with its own subject makes the later count of subjects meaningful:
    // without filtering by destination, "Material" would be offered too.
    const int outroDestino =
        db().scalar(QStringLiteral("INSERT INTO proDestino (nmDestino) VALUES ('Compras') RETURNING idDestino"))
            .toInt();
    db().exec(QStringLiteral("INSERT INTO proAssuntoDestino (dsAssunto, idDestino) VALUES ('Material', :d)"),
              {{":d", outroDestino}});
    TfrmCadProtocolo& f = abre();
    f.tbtIncluiClick();
    ASSERT_EQ(f.Op, TOperacao::i);
    EXPECT_EQ(f.edtDtProtocolo->text(), QStringLiteral("10/12/2026"));
    EXPECT_EQ(f.edtHrProtocolo->text(), QStringLiteral("14:30"));
    EXPECT_EQ(f.edtSolicitante->text(), Local->Nome);
    EXPECT_EQ(f.edtStatusSolicitacao->text(), QStringLiteral("Nova"));
    EXPECT_EQ(f.edtEmail->text(), QStringLiteral("adm@grupo.com"));
    EXPECT_EQ(f.edtTelefone->text(), QStringLiteral("(11) 5555-0000"));
    EXPECT_FALSE(f.edtFilial->text().isEmpty());
    EXPECT_TRUE(f.edtNnProtocolo->isReadOnly());
    EXPECT_EQ(f.cmbDestino->currentText(), QStringLiteral("-- Selecione um destino --"));

    // Each missing field in turn.
    f.edtTelefone->clear();
    // The phone was pre-filled and has been cleared so that its check can fail as well. Each save
    // stops at the first missing field, so the messages follow the order of the checks:
    // destination, subject, phone, title, description.
    f.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha o Destino!"));
    f.cmbDestino->setCurrentIndex(f.cmbDestino->findText(QStringLiteral("Tecnologia")));
    // The subjects are loaded for the chosen destination by this handler, so it must run before a
    // subject is picked.
    f.cmbDestinoChange();
    f.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha o Assunto!"));
    ASSERT_EQ(f.cmbAssunto->count(), 2); // the placeholder and this destination's one subject
    f.cmbAssunto->setCurrentIndex(1);
    f.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o Telefone!"));
    f.edtTelefone->setText(QStringLiteral("11 99999-0000"));
    f.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o Título!"));
    f.edtTitulo->setText(QStringLiteral("Impressora parada"));
    f.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe a Descrição do Protocolo!"));
    // None of the five refused saves may have left a row behind.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM proProtocolo")).toInt(), 0);

    f.rchSolicitacao->setPlainText(QStringLiteral("Não imprime desde ontem."));
    f.tbtGravaClick();
    // The operation returns to browsing only after a successful save; ChaveID is then the new
    // row's key, which the checks below rely on.
    ASSERT_EQ(f.Op, TOperacao::b);
    const int id = f.ChaveID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(f.edtNnProtocolo->text(), QString::number(campo(id, "nnProtocolo").toInt()));
    EXPECT_EQ(campo(id, "idSolicitante").toInt(), idUsuario);
    EXPECT_EQ(campo(id, "idAssunto").toInt(), idAssunto);
    EXPECT_EQ(campo(id, "idStatusSolicitacao").toInt(), 1);
    EXPECT_EQ(campo(id, "idStatusProducao").toInt(), 1);
    EXPECT_EQ(campo(id, "dsSolicitacao").toString(), QStringLiteral("Não imprime desde ontem."));
    EXPECT_EQ(exq::db::asDateTime(campo(id, "dtProtocolo")), agora);
    // The saved protocol shows its choices again.
    EXPECT_EQ(f.cmbDestino->currentText(), QStringLiteral("Tecnologia"));
    EXPECT_EQ(f.cmbAssunto->currentText(), QStringLiteral("Impressora"));

    f.tbtAlteraClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é permitido alterar nesta tela, apenas incluir."));
    f.tbtExcluiClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é permitido excluir nesta tela, apenas incluir."));
    // Both refusals leave the screen browsing, and the row count that follows shows that the
    // delete did not go through.
    EXPECT_EQ(f.Op, TOperacao::b);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM proProtocolo")).toInt(), 1);
}

TEST_P(CadProtocolo, HistoryAndEquipmentShowWhatTheHandlingSideWrote)
{
    const int id = novoProtocolo(QStringLiteral("com histórico"));
    const int equipamento =
        db().scalar(QStringLiteral("INSERT INTO proEquipamento (nnTombamentoZPK, nmMarca, dsModelo, dsEquipamento) "
                                   "VALUES ('ZPK-7', 'Marca', 'M1', 'Impressora') RETURNING idEquipamento"))
            .toInt();
    // The first entry has no equipment and the second has one, a minute apart, at 14:31 and 14:32.
    // This gives the history two rows but the equipment tab just one.
    db().exec(
        QStringLiteral("INSERT INTO proHistorico (dtHistorico, dsHistorico, idUsuario, idProtocolo, idEquipamento) "
                       "VALUES (:d1, 'Recebido', :u, :p, NULL), (:d2, 'Trocado o toner', :u, :p, :e)"),
        {{":d1", agora.addSecs(60)}, {":d2", agora.addSecs(120)}, {":u", idUsuario}, {":p", id}, {":e", equipamento}});
    TfrmCadProtocolo& f = abre();
    f.dbgDblClick();
    f.pgcDados->setCurrentWidget(f.tbsHistorico);
    ASSERT_EQ(f.lsvHistorico->topLevelItemCount(), 2);
    EXPECT_EQ(f.lsvHistorico->topLevelItem(0)->text(1), QStringLiteral("Recebido"));
    EXPECT_EQ(f.lsvHistorico->topLevelItem(1)->text(0), QStringLiteral("10/12/2026 14:32"));
    EXPECT_EQ(f.lsvHistorico->topLevelItem(1)->text(3), QStringLiteral("ZPK-7"));
    // An entry without equipment reads as key 0 in the item's hidden data, so 0 must not be taken
    // for a real key.
    EXPECT_EQ(f.lsvHistorico->topLevelItem(0)->data(2, Qt::UserRole).toInt(), 0);
    f.pgcDados->setCurrentWidget(f.tbsEquipamentos);
    ASSERT_EQ(f.lsvEquipamentos->topLevelItemCount(), 1);
    EXPECT_EQ(f.lsvEquipamentos->topLevelItem(0)->text(3), QStringLiteral("Impressora"));
}

EXQ_INSTANTIATE_DB_TEST(CadProtocolo);

} // namespace
