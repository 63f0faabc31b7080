// The contract rules of the order screen, on both engines with the clock pinned: leaving the
// contract number, the deceased picked among the contract's people with the type and credit it
// decides, a type change, the cause of death and the warnings after a save.
#include "service_orders/screens/ordem/ContratoOS.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "service_orders/screens/dialogos/DialogosOS.h"
#include "service_orders/screens/dialogos/ufrmLocalizaCliente.h"
#include "service_orders/screens/dialogos/ufrmMensagensNOVO.h"
#include "service_orders/screens/ordem/AbaComponentes.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/AbaServicos.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

using exq::Money;

// Drives the order form through its own controls and handlers: SQL inserts the rows, a contract
// number is typed and left, a person is picked in a dialog, then the form's Estado, its labels and
// the recorded messages are compared. The fixture's contract, rule, bands and credits are common
// ground, and a test bends them with more SQL before the step that depends on them. Waiting-period
// dates are counted from this fixed moment, so 100 days back is 2024-11-30 whatever day the tests
// run, and the expected types and amounts stay put.
const QDateTime kAgoraContratoOS(QDate(2025, 3, 10), QTime(14, 30));

// A plan contract "500" with its holder, a dependant without rule, a dead dependant, one plan
// service with credits for the plan member's types, and a rule by age with its bands.
class ContratoDaOS : public CadOSFixture {
protected:
    // Rows go in by dependency: people, service, rule, bands and credits, then the contract.
    // contrato() takes titular_, regra_ and servico_ from the fields, so calling it earlier would
    // store 0 for them.
    void SetUp() override
    {
        CadOSFixture::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the code
        // below would go on to use a database that the base may not have prepared.
        if (IsSkipped())
            return;
        db().pinClock(kAgoraContratoOS);
        // The ids are fixed by hand because the bands, the credits and the expected results below
        // name them directly. Types 7 and 30 get no credit row from this fixture.
        for (auto [id, nome, associado] :
             {std::tuple{6, "ASSOCIADO 100%", 1}, std::tuple{7, "DOAÇÃO", 1}, std::tuple{10, "INADIMPLENTE", 1},
              std::tuple{12, "DISPENSA", 1}, std::tuple{21, "ASSOCIADO 30%", 1}, std::tuple{22, "ASSOCIADO 80%", 1},
              std::tuple{30, "PARTICULAR", 0}})
            db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS, flAssociado) VALUES (:i, :n, :a)"),
                      {{":i", id}, {":n", QString::fromUtf8(nome)}, {":a", associado}});
        auto r = linhas();
        titular_ = r.pessoa(QStringLiteral("ANTONIO TITULAR"));
        filho_ = r.pessoa(QStringLiteral("BRUNO FILHO"));
        morto_ = r.pessoa(QStringLiteral("CARLA FALECIDA"));
        // Born in 1950, the holder is 75 at the pinned date and inside the rule's ages of 0 to
        // 120. BRUNO is left without a birth date, which is what makes the form ask for it.
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtNascimento = :n WHERE idPessoa = :p"),
                  {{":n", QDate(1950, 1, 1)}, {":p", titular_}});
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = :f WHERE idPessoa = :p"),
                  {{":f", QDate(2024, 1, 1)}, {":p", morto_}});
        servico_ = insere(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flUnico, flAdministrativo) "
                                         "VALUES ('PLANO', 1, 1, 1) RETURNING idServico"));
        // The 180 days are the length of the waiting period, and idTipoContrato 1 matches the
        // idTipo that contrato() writes. dtCarencia holds the end of the period, so the days since
        // it began are 180 plus the days since that date.
        regra_ =
            insere(QStringLiteral("INSERT INTO cntCarencia (qtDiasCarencia, nrIdadeDe, nrIdadeAte, idTipoContrato, "
                                  "idServico) VALUES (180, 0, 120, 1, :s) RETURNING idCarencia"),
                   {{":s", servico_}});
        // The bands touch without gap or overlap: day 90 is still type 21, day 91 is type 22, day
        // 180 is still type 22 and day 181 is type 6. Moving a limit changes which type the tests
        // must expect.
        for (auto [tipo, de, ate] : {std::tuple{21, 0, 90}, std::tuple{22, 91, 180}, std::tuple{6, 181, 99999}})
            db().exec(QStringLiteral("INSERT INTO cntCarenciaTipoOS (idCarencia, idTipoOS, qtDiasCarenciaDe, "
                                     "qtDiasCarenciaAte) VALUES (:c, :t, :de, :ate)"),
                      {{":c", regra_}, {":t", tipo}, {":de", de}, {":ate", ate}});
        // Amounts are in cents and the old credit is half the current one, so a result tells which
        // column was read: type 21 gives 30000 or 15000. Types 10 and 12 get one cent, whose half
        // is 0 by integer division, so their own credit can't be mistaken for one worked out from
        // type 6.
        for (auto [tipo, atual] :
             {std::pair{6, 100000}, std::pair{21, 30000}, std::pair{22, 80000}, std::pair{10, 1}, std::pair{12, 1}})
            db().exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito, vlCreditoAntigo) "
                                     "VALUES (:s, :t, :v, :a)"),
                      {{":s", servico_},
                       {":t", tipo},
                       {":v", QVariant::fromValue(Money::fromCents(atual))},
                       {":a", QVariant::fromValue(Money::fromCents(atual / 2))}});
        // Its waiting period ended 100 days ago: 280 days since it began, the full credit.
        contrato_ = contrato(QStringLiteral("500"), 1, kAgoraContratoOS.date().addDays(-100));
        // Both dependants are stored without idCarencia. Their period ended 150 days ago, which
        // makes 330 days since it began and falls in the band of type 6.
        db().exec(
            QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, dtCarencia, dtInclusao, sqDependente) "
                           "VALUES (:c, :p, :d, '2024-01-01', 1), (:c, :m, :d, '2024-01-01', 2)"),
            {{":c", contrato_}, {":p", filho_}, {":m", morto_}, {":d", kAgoraContratoOS.date().addDays(-150)}});
        // An invoice of this month: no warning about the current month.
        fatura(contrato_, kAgoraContratoOS.date().addDays(5));
    }
    // Expects SQL ending in RETURNING with the new id, which scalar() hands back, so one call both
    // inserts and yields the key on either engine.
    int insere(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    // Writes a contract of the holder under the fixture's rule and the user's own branch, and
    // attaches the plan service to it. Only number, status and end of the waiting period vary
    // between tests.
    int contrato(const QString& cd, int status, const QDate& carencia)
    {
        const int id = insere(QStringLiteral("INSERT INTO cntContrato (cdContrato, idStatus, idTipo, idPessoa, "
                                             "dtCarencia, idCarencia, idFilial) VALUES (:cd, :st, 1, :p, :dt, :r, :f) "
                                             "RETURNING idContrato"),
                              {{":cd", cd},
                               {":st", status},
                               {":p", titular_},
                               {":dt", carencia},
                               {":r", regra_},
                               {":f", Local->idFilialUsuario}});
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", id}, {":s", servico_}});
        return id;
    }
    // The reference month is derived from the due date, so the two can't disagree: an invoice due
    // 2025-03-15 gets 03/2025.
    void fatura(int idContrato, const QDate& vencimento)
    {
        db().exec(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, flPlano) VALUES "
                                 "(:c, :r, :v, 1)"),
                  {{":c", idContrato}, {":r", vencimento.toString(QStringLiteral("MM/yyyy"))}, {":v", vencimento}});
    }
    // A new plan member's order with the number typed and left.
    void digita(const QString& numero)
    {
        // setText() does not emit editingFinished, which Qt sends on Enter or loss of focus, so
        // the signal that stands for leaving the field is emitted by hand.
        frm->Ordem->edtCdContrato->setText(numero);
        Q_EMIT frm->Ordem->edtCdContrato->editingFinished();
    }
    void inclui()
    {
        abre();
        frm->tbtIncluiClick();
        // Drops whatever was recorded while opening the form and starting the insert, so that a
        // test can compare the whole list of messages with what its own steps caused.
        dialogs().shown.clear();
    }
    // Picks the person in "Localizar Cliente" (or cancels with 0) through the deceased's button.
    bool escolhe(int idPessoa)
    {
        const QString nome = nomeDe(idPessoa);
        // The handler must be in place before the button is clicked, since it acts on the dialog
        // while the click is still being handled. It captures the id and the name by value.
        AoAbrir<TfrmLocalizaCliente> escolhe([idPessoa, nome](TfrmLocalizaCliente* d) {
            if (idPessoa == 0) {
                d->btnCancelarClick();
                return;
            }
            // Rows are matched by the name in column 1, not by id, so the people of a test need
            // distinct names. If no row matches, OK is still clicked with whatever selection the
            // dialog already had.
            for (int i = 0; i < d->lsvClientes->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = d->lsvClientes->topLevelItem(i);
                if (item->text(1) == nome) {
                    d->lsvClientes->setCurrentItem(item);
                    item->setSelected(true);
                }
            }
            d->btnOkClick();
        });
        frm->Obito->btnNmPessoaFalecidaClick();
        // True means only that the dialog opened. Whether the person was accepted has to be read
        // from Estado.Obito.idPessoaFalecida, as a refused pick returns true as well.
        return escolhe.abriu;
    }
    QString nomeDe(int idPessoa)
    {
        return db()
            .scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :p"), {{":p", idPessoa}})
            .toString();
    }
    QVariant campo(const char* sql, int id) { return db().scalar(QString::fromLatin1(sql), {{":id", id}}); }

    // Keys filled in by SetUp. Zero is never a person here: escolhe() takes 0 as the order to
    // cancel, and the form shows 0 when no deceased is chosen.
    int titular_ = 0, filho_ = 0, morto_ = 0, servico_ = 0, regra_ = 0, contrato_ = 0;
};

// Each row sets the number of overdue invoices, opens a new form and leaves one number. Three
// overdue invoices pass in silence, four abandon the insert, and five keep it but clear the number
// and untick the plan member's box.
TEST_P(ContratoDaOS, LeavingTheNumberChecksTheContractByATableOfCases)
{
    const int outro = contrato(QStringLiteral("600"), 4, kAgoraContratoOS.date());
    const int cancelado = contrato(QStringLiteral("700"), 2, kAgoraContratoOS.date());
    Q_UNUSED(cancelado);
    // Due on 2025-03-12, this invoice is not overdue and survives the cleaning in vencidas(). It
    // gives contract 600 an invoice in the current month, so the row with three overdue can expect
    // no message at all.
    fatura(outro, kAgoraContratoOS.date().addDays(2));
    // Removes the overdue invoices left by the previous row, then adds n, one per month going
    // back: for n = 3 they fall due on 2025-02-10, 2025-01-10 and 2024-12-10. Without the delete
    // the counts would add up from row to row.
    const auto vencidas = [&](int n) {
        db().exec(QStringLiteral("DELETE FROM cntFatura WHERE idContrato = :c AND dtVencimento < :h"),
                  {{":c", outro}, {":h", kAgoraContratoOS.date()}});
        for (int i = 1; i <= n; ++i)
            fatura(outro, kAgoraContratoOS.date().addMonths(-i));
    };
    struct Caso {
        const char* numero;
        int vencidas;
        QString mensagem;
        bool associado;  // "OS de Associado" still ticked
        bool numeroFica; // the number still typed
        bool editando;   // the insert goes on (else it was abandoned)
    };
    const QString inexistente = QStringLiteral("Contrato inexistente.");
    const Caso casos[] = {
        {"9999", 0, inexistente, true, true, true},
        {"12a", 0, inexistente, true, true, true},
        {"600", 3, QString(), true, true, true},
        {"600", 4,
         QStringLiteral(
             "Este Contrato Encontra-se inadimplente com 4 Em Aberto!\nporém ainda ativo, realize o "
             "pagamento das parcelas em aberto para que seja dado sequência a abertura da Ordem de Serviço."),
         false, false, false},
        {"600", 5, QStringLiteral("Cliente Inadimplente com 5 Em Aberto! Proceda com uma Venda PARTICULAR"), false,
         false, true},
        {"700", 0, QStringLiteral("Cliente com contrato cancelado ou suspenso! Proceda com uma venda PARTICULAR"),
         false, false, true},
    };
    for (const Caso& c : casos) {
        // Several rows share the number 600, so the trace carries the overdue count too and a
        // failure can be told apart.
        SCOPED_TRACE(std::string(c.numero) + " " + std::to_string(c.vencidas));
        vencidas(c.vencidas);
        // The old form is destroyed first, so that a number, a tick or an operation left by one
        // row can't reach the next.
        frm.reset();
        inclui();
        digita(QString::fromLatin1(c.numero));
        const QStringList mensagens = dialogs().messages();
        // An expected silence is checked against the whole list, while an expected text is
        // compared with the first message only; value(0) yields an empty string if there is none,
        // which then fails the comparison.
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QStringLiteral(" | ")).toStdString();
        else
            EXPECT_EQ(mensagens.value(0), c.mensagem);
        EXPECT_EQ(frm->Op == TOperacao::i, c.editando);
        // Once the insert is abandoned the box and the number are not checked, so those two
        // columns of the row with four overdue invoices have no effect.
        if (!c.editando)
            continue;
        EXPECT_EQ(frm->Ordem->chbFlAssociado->isChecked(), c.associado);
        EXPECT_EQ(frm->Ordem->edtCdContrato->text().isEmpty(), !c.numeroFica);
    }
}

TEST_P(ContratoDaOS, LeavingTheNumberWarnsOfAPendingChangeAndOfNoInvoiceThisMonth)
{
    const int pedido =
        insere(QStringLiteral("INSERT INTO cpdSolicitacao (idContrato) VALUES (:c) RETURNING idSolicitacao"),
               {{":c", contrato_}});
    db().exec(QStringLiteral("INSERT INTO cpdAlteracaoContratual (idSolicitacao) VALUES (:s)"), {{":s", pedido}});
    // Removes the invoice SetUp placed in the current month, which is what brings up the first of
    // the two warnings.
    db().exec(QStringLiteral("DELETE FROM cntFatura"));
    // The sale is tied to the contract by its number as text, not by idContrato. Promotion 3 gets
    // no row in comPromocaoVendaCarenciaValorAdesao here, so it is carried into the order while
    // flCarenciaReduzida stays false.
    db().exec(QStringLiteral("INSERT INTO comVenda (cdContrato, idPromocao, dtRegistro) VALUES ('500', 3, :d)"),
              {{":d", kAgoraContratoOS.addDays(-400)}});
    inclui();
    digita(QStringLiteral("500"));
    EXPECT_EQ(
        dialogs().messages(),
        (QStringList{QStringLiteral("Atenção! \n\nEste contrato não possui parcelas lançadas na COMPETÊNCIA ATUAL!"),
                     QStringLiteral("ATENÇÃO: \n\nEste contrato possui uma solicitação de Alteração Contratual "
                                    "Pendente!")}));
    EXPECT_EQ(frm->Estado.Ordem.idContrato, contrato_);
    EXPECT_EQ(frm->Estado.Ordem.idFilialDestino, Local->idFilialUsuario);
    EXPECT_EQ(frm->Estado.Ordem.idPromocao, 3);
    EXPECT_FALSE(frm->Estado.Ordem.flCarenciaReduzida);
}

TEST_P(ContratoDaOS, TheMessagesWindowOpensOnlyForAContractWithMessages)
{
    inclui();
    {
        // The block ends this handler before a second one for the same window type is created
        // below.
        AoAbrir<TfrmMensagensNOVO> fecha([](TfrmMensagensNOVO* w) { w->Close(); });
        digita(QStringLiteral("500"));
        EXPECT_FALSE(fecha.abriu);
    }
    // The event type is looked up by its description instead of being inserted, so the test relies
    // on the database already having 'Mensagem'.
    const int mensagem =
        db().scalar(QStringLiteral("SELECT idTipoEvento FROM cntEvento WHERE dsEvento = 'Mensagem'")).toInt();
    db().exec(QStringLiteral("INSERT INTO cntEventoContrato (dtEvento, dsSuma, flAvisar, idTipoEvento, idContrato) "
                             "VALUES (:d, 'LIGAR PARA A FILHA', 1, :t, :c)"),
              {{":d", kAgoraContratoOS.addDays(-1)}, {":t", mensagem}, {":c", contrato_}});
    QString titulo;
    // The title is copied before Close(), while the label can still be read. titulo is declared
    // first because the handler writes to it by reference.
    AoAbrir<TfrmMensagensNOVO> fecha([&titulo](TfrmMensagensNOVO* w) {
        titulo = w->lblTitulo->text();
        w->Close();
    });
    // The field still holds 500 from the first leaving. Passing through 50, without leaving the
    // field, makes the second 500 a real change of text.
    frm->Ordem->edtCdContrato->setText(QStringLiteral("50"));
    digita(QStringLiteral("500"));
    EXPECT_TRUE(fecha.abriu);
    EXPECT_EQ(titulo, QStringLiteral("Este contrato possui 1 mensagem"));
}

// 100 days since the end plus the rule's 180 make 280, which falls in the band from 181 up: type 6
// and its current credit of 100000 cents, shown as 1.000,00.
TEST_P(ContratoDaOS, TheHolderChosenSetsTheTypeAndCreditOfTheWaitingPeriod)
{
    inclui();
    digita(QStringLiteral("500"));
    dialogs().shown.clear();
    ASSERT_TRUE(escolhe(titular_));
    EXPECT_EQ(frm->Estado.Obito.idPessoaFalecida, titular_);
    EXPECT_TRUE(frm->Estado.Obito.FalecidoEhTitular);
    EXPECT_EQ(frm->Estado.Ordem.idTipoOS, 6);
    EXPECT_EQ(frm->Ordem->cmbTipoOS->currentText(), QStringLiteral("ASSOCIADO 100%"));
    EXPECT_EQ(frm->Ordem->LblTipoOS1->text(), QStringLiteral("ASSOCIADO 100%"));
    // The tabs that show the type follow the rule's choice.
    EXPECT_EQ(frm->Componentes->lblTipoOs->text(), QStringLiteral("ASSOCIADO 100%"));
    EXPECT_EQ(frm->Servicos->lblTiposOsForaAtuacao->text(), QStringLiteral("ASSOCIADO 100%"));
    EXPECT_EQ(frm->Estado.Ordem.vlCredito, Money::fromCents(100000));
    EXPECT_EQ(frm->Ordem->EdtVlCredito->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("Informações definidas automaticamente:\n\n- Tipo de OS:  "
                                                            "'ASSOCIADO 100%'\n- Valor do crédito:  R$ 1.000,00"));
    EXPECT_EQ(frm->Obito->edtNmFalecido->text(), QStringLiteral("ANTONIO TITULAR"));
}

TEST_P(ContratoDaOS, CancelAndADeadPersonChangeNothing)
{
    inclui();
    digita(QStringLiteral("500"));
    dialogs().shown.clear();
    ASSERT_TRUE(escolhe(0));
    EXPECT_EQ(frm->Estado.Obito.idPessoaFalecida, 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());
    ASSERT_TRUE(escolhe(morto_));
    // The list was not cleared after the cancel, so finding just this one message also confirms
    // that cancelling said nothing.
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Esta Pessoa Já Está Falecida.")});
    EXPECT_EQ(frm->Estado.Obito.idPessoaFalecida, 0);
}

TEST_P(ContratoDaOS, ADependantWithoutRuleAsksTheBirthDateAndStoresRuleAndDate)
{
    inclui();
    digita(QStringLiteral("500"));
    dialogs().shown.clear();
    // The question comes up while the pick is being handled, so its handler has to exist before
    // escolhe() is called. Born 1980-05-05, the dependant is 44 at the pinned date, within the
    // ages of regra_.
    AoAbrir<TfrmSolicitaDataDeNascimento> nascimento([](TfrmSolicitaDataDeNascimento* d) {
        d->edtDtNascimento->setValor(QDate(1980, 5, 5));
        d->btnOKClick();
    });
    ASSERT_TRUE(escolhe(filho_));
    EXPECT_TRUE(nascimento.abriu);
    EXPECT_EQ(campo("SELECT idCarencia FROM cntDependente WHERE idPessoa = :id", filho_).toInt(), regra_);
    EXPECT_EQ(exq::db::asDate(campo("SELECT dtNascimento FROM tbgPessoaFisica WHERE idPessoa = :id", filho_)),
              QDate(1980, 5, 5));
    EXPECT_EQ(frm->Estado.Obito.idPessoaFalecida, filho_);
    EXPECT_FALSE(frm->Estado.Obito.FalecidoEhTitular);
    // 150 days since its end, 330 since it began.
    EXPECT_EQ(frm->Estado.Ordem.idTipoOS, 6);
}

TEST_P(ContratoDaOS, CancellingTheBirthDateOrAFailingWriteRefusesTheDeceasedAndStoresNothing)
{
    inclui();
    digita(QStringLiteral("500"));
    dialogs().shown.clear();
    {
        // Confined to a block so that this cancelling handler is gone before the one that types a
        // date is set up for the same dialog.
        AoAbrir<TfrmSolicitaDataDeNascimento> cancela(
            [](TfrmSolicitaDataDeNascimento* d) { d->setModalResult(mrCancel); });
        ASSERT_TRUE(escolhe(filho_));
    }
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("ERRO: É necessário digitar a data de nascimento na janelinha após escolher o "
                                         "falecido. Clique novamente para escolher o falecido e digite a data.")});
    EXPECT_EQ(frm->Estado.Obito.idPessoaFalecida, 0);

    // The birth date cannot be written: the rule written before it is undone too.
    if (engine() == exq::db::Engine::Sqlite) {
        // In SQLite, RAISE(ABORT) takes back only the failing statement and leaves earlier ones of
        // the transaction standing. The null idCarencia checked below therefore needs a rollback
        // of the whole transaction, not just the failure of the second write.
        db().exec(QStringLiteral("CREATE TRIGGER trFalhaNascimento BEFORE UPDATE OF dtNascimento ON tbgPessoaFisica "
                                 "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END"));
    } else {
        // PostgreSQL triggers call a function, so it has to be created before the trigger. In both
        // engines the trigger fires only for updates that name dtNascimento, so other writes to
        // the person still pass.
        db().exec(QStringLiteral("CREATE FUNCTION fnFalhaNascimento() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN RAISE EXCEPTION 'falha de teste'; END $$"));
        db().exec(QStringLiteral("CREATE TRIGGER trFalhaNascimento BEFORE UPDATE OF dtNascimento ON tbgPessoaFisica "
                                 "FOR EACH ROW EXECUTE FUNCTION fnFalhaNascimento()"));
    }
    dialogs().shown.clear();
    AoAbrir<TfrmSolicitaDataDeNascimento> nascimento([](TfrmSolicitaDataDeNascimento* d) {
        d->edtDtNascimento->setValor(QDate(1980, 5, 5));
        d->btnOKClick();
    });
    ASSERT_TRUE(escolhe(filho_));
    // Only the start of the message is compared, so any detail that follows it is free to differ
    // between engines.
    EXPECT_TRUE(dialogs().lastMessage().startsWith(
        QStringLiteral("ERRO: Não foi possível gravar a carência e a data de nascimento do falecido.")));
    EXPECT_TRUE(exq::db::isNull(campo("SELECT idCarencia FROM cntDependente WHERE idPessoa = :id", filho_)));
    EXPECT_TRUE(exq::db::isNull(campo("SELECT dtNascimento FROM tbgPessoaFisica WHERE idPessoa = :id", filho_)));
    EXPECT_EQ(frm->Estado.Obito.idPessoaFalecida, 0);
}

// The promotion's band replaces the rule's: by the rule the holder's 280 days would give type 6,
// but 100 + 30 = 130 lies in 100 to 200 and gives type 22 with 80000 cents.
TEST_P(ContratoDaOS, AReducedPromotionDecidesAloneAndNoBandRefuses)
{
    db().exec(QStringLiteral("INSERT INTO comVenda (cdContrato, idPromocao, dtRegistro) VALUES ('500', 9, :d)"),
              {{":d", kAgoraContratoOS.addDays(-200)}});
    db().exec(QStringLiteral("INSERT INTO comPromocaoVendaCarenciaValorAdesao (idPromocao, nnQtdDias, "
                             "flCarenciaReduzida) VALUES (9, 30, 1)"));
    // 100 days since the end plus 30: 130 days.
    db().exec(QStringLiteral("INSERT INTO comPercentualCarenciaPromocao (idPromocao, idTipoOS, qtDiasCarenciaDe, "
                             "qtDiasCarenciaAte) VALUES (9, 22, 100, 200)"));
    inclui();
    digita(QStringLiteral("500"));
    ASSERT_TRUE(escolhe(titular_));
    EXPECT_EQ(frm->Estado.Ordem.idTipoOS, 22);
    EXPECT_EQ(frm->Estado.Ordem.vlCredito, Money::fromCents(80000));

    // With the band cut to 0 to 10, the same 130 days fit nowhere. The form does not fall back on
    // the rule's bands, and the holder accepted a moment ago is cleared to 0.
    db().exec(QStringLiteral("UPDATE comPercentualCarenciaPromocao SET qtDiasCarenciaDe = 0, qtDiasCarenciaAte = 10"));
    dialogs().shown.clear();
    ASSERT_TRUE(escolhe(titular_));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("ERRO: Não foi localizado um TIPO DE OS referente à "
                                                               "promoção definida para esta OS.")});
    EXPECT_EQ(frm->Estado.Obito.idPessoaFalecida, 0);
}

// The period ended 45 days ago, so 225 days have passed since it began and the band still gives
// type 6. With flInadimplencia set, its 100000 cents become 50000 and the type becomes 10; the one
// cent stored for type 10 is not used.
TEST_P(ContratoDaOS, DefaultWithinTheWaitingPeriodHalvesTheFullCreditAndMovesToItsType)
{
    db().exec(QStringLiteral("UPDATE cntContrato SET flInadimplencia = 1, dtCarencia = :d"),
              {{":d", kAgoraContratoOS.date().addDays(-45)}});
    inclui();
    digita(QStringLiteral("500"));
    ASSERT_TRUE(escolhe(titular_));
    EXPECT_EQ(frm->Estado.Ordem.vlCredito, Money::fromCents(50000));
    EXPECT_EQ(frm->Estado.Ordem.idTipoOS, 10);
    EXPECT_EQ(frm->Ordem->cmbTipoOS->currentText(), QStringLiteral("INADIMPLENTE"));
}

TEST_P(ContratoDaOS, ATypeChangeRecomputesTheCreditUnlessTheOrderIsTwoYearsOld)
{
    inclui();
    digita(QStringLiteral("500"));
    ASSERT_TRUE(escolhe(titular_));
    // The key is set and the click handler called by hand, as a choice in the list would do. Type
    // 21 then brings its own 30000 cents in place of the 100000 decided by the waiting period.
    frm->Ordem->cmbTipoOS->setChave(21);
    frm->Ordem->cmbTipoOSClick();
    EXPECT_EQ(frm->Estado.Ordem.vlCredito, Money::fromCents(30000));
    // Last year's order reads the old credit.
    frm->Ordem->EdtDtOS->setValor(QDate(2024, 12, 1));
    frm->Ordem->cmbTipoOSClick();
    EXPECT_EQ(frm->Estado.Ordem.vlCredito, Money::fromCents(15000));
    // For an order of 2023 the credit is left alone: type 22 would give 80000 now or 40000 by the
    // old column, yet the 15000 from the previous step remains.
    frm->Ordem->EdtDtOS->setValor(QDate(2023, 12, 1));
    frm->Ordem->cmbTipoOS->setChave(22);
    frm->Ordem->cmbTipoOSClick();
    EXPECT_EQ(frm->Estado.Ordem.vlCredito, Money::fromCents(15000));
}

TEST_P(ContratoDaOS, AnAccidentalDeathGetsTheFullCreditWithItsNote)
{
    const int acidente = insere(QStringLiteral("INSERT INTO funCausaMorte (dsCausaMorte, flNatural) VALUES "
                                               "('ACIDENTE', 0) RETURNING idCausaMorte"));
    const int natural = insere(QStringLiteral("INSERT INTO funCausaMorte (dsCausaMorte, flNatural) VALUES "
                                              "('INFARTO', 1) RETURNING idCausaMorte"));
    inclui();
    digita(QStringLiteral("500"));
    ASSERT_TRUE(escolhe(titular_));
    // Type 21 is chosen first because its 30000 cents differ from the full credit. With type 6 the
    // accident would leave the amount at 100000 and prove nothing.
    frm->Ordem->cmbTipoOS->setChave(21);
    frm->Ordem->cmbTipoOSClick();
    frm->Obito->MontaCausasMorte();
    // The accident comes first on purpose of the check: the natural cause after it must bring the
    // credit back to the 30000 of type 21, without a message.
    for (int causa : {acidente, natural}) {
        dialogs().shown.clear();
        frm->Obito->cmbCausaMorte->setChave(causa);
        // QComboBox emits activated only when the user chooses, not when the index is set from
        // code, so the signal is sent by hand.
        Q_EMIT frm->Obito->cmbCausaMorte->activated(frm->Obito->cmbCausaMorte->currentIndex());
        if (causa == acidente) {
            EXPECT_EQ(frm->Estado.Ordem.vlCredito, Money::fromCents(100000));
            EXPECT_EQ(dialogs().messages(),
                      QStringList{QStringLiteral("Informações definidas automaticamente:\n\n- Quando a Causa da Morte "
                                                 "for acidental o Crédito será de 100%!\n- Valor do Crédito:  R$ "
                                                 "1.000,00")});
        } else {
            EXPECT_EQ(frm->Estado.Ordem.vlCredito, Money::fromCents(30000));
            EXPECT_TRUE(dialogs().messages().isEmpty());
        }
    }
}

TEST_P(ContratoDaOS, WarningsAfterTheSave)
{
    const int status = insere(QStringLiteral("INSERT INTO cntStatusAdimplencia (nmStatusAdimplencia) VALUES "
                                             "('ADIMPLENTE') RETURNING idStatusAdimplencia"));
    db().exec(QStringLiteral("UPDATE cntContrato SET idStatusAdimplencia = :s"), {{":s", status}});
    auto r = linhas();
    // The number 77 is what the last warning must list. The order is 30 days old and belongs to
    // the fixture's contract.
    const int os = r.ordem({77, kAgoraContratoOS.addDays(-30), titular_, titular_, contrato_, 0, 0, 1});
    db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = 6 WHERE idOS = :o"), {{":o", os}});
    // Due on 2025-03-07 and linked to the order through funFaturaOS below, this unpaid instalment
    // is what makes the order count as having open amounts.
    const int parcela = insere(QStringLiteral("INSERT INTO cntFatura (dtVencimento, flExcluida, idTipoFatura) "
                                              "VALUES (:v, 0, 4) RETURNING idFatura"),
                               {{":v", kAgoraContratoOS.date().addDays(-3)}});
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
              {{":f", parcela}, {":o", os}});
    // A rental reaches its item's name through a chain: cnvLocacao to estMovimento, to
    // estItemLocal, to estItem. A missing link would leave the warning without the name checked
    // below.
    const int item =
        insere(QStringLiteral("INSERT INTO estItem (nmItem) VALUES ('CADEIRA DE RODAS') RETURNING idItem"));
    const int local = insere(QStringLiteral("INSERT INTO estLocal (nmLocal, idFilial) VALUES ('DEPÓSITO', :f) "
                                            "RETURNING idLocal"),
                             {{":f", Local->idFilialUsuario}});
    const int itemLocal = insere(QStringLiteral("INSERT INTO estItemLocal (idItem, idLocal) VALUES (:i, :l) "
                                                "RETURNING idItemLocal"),
                                 {{":i", item}, {":l", local}});
    const int movimento = insere(QStringLiteral("INSERT INTO estMovimento (idTipoMovimento, idItemLocal) VALUES "
                                                "(1, :il) RETURNING idMovimento"),
                                 {{":il", itemLocal}});
    // Inserted as 12 and then 11, while the warnings are expected as 11 and then 12, so the test
    // catches a listing that merely follows the order of insertion.
    for (int cd : {12, 11})
        db().exec(QStringLiteral("INSERT INTO cnvLocacao (cdLocacao, idMovimento, idPessoaUtiliza, dtValidade) "
                                 "VALUES (:cd, :m, :p, '2025-04-01')"),
                  {{":cd", cd}, {":m", movimento}, {":p", titular_}});
    // Rental 13 has a return date, so it must raise no warning although its validity is still
    // ahead.
    db().exec(
        QStringLiteral("INSERT INTO cnvLocacao (cdLocacao, idMovimento, idPessoaUtiliza, dtValidade, dtDevolucao) "
                       "VALUES (13, :m, :p, '2025-04-01', '2025-03-01')"),
        {{":m", movimento}, {":p", titular_}});
    abre();
    mostra(os);
    dialogs().shown.clear();
    frm->Ordem->Contrato->VerificaContrato();
    frm->Ordem->Contrato->VerificaLocacaoFalecido();
    frm->Ordem->Contrato->VerificaOSAbertas(QString());
    const QStringList m = dialogs().messages();
    // One status message, two rentals and one for open orders make four. This is an ASSERT because
    // the lines below index the list directly.
    ASSERT_EQ(m.size(), 4) << m.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(m[0], QStringLiteral("STATUS DO CONTRATO: ADIMPLENTE"));
    EXPECT_TRUE(m[1].contains(QStringLiteral("Locação: 11\rItem: CADEIRA DE RODAS")));
    EXPECT_TRUE(m[2].contains(QStringLiteral("Locação: 12\r")));
    EXPECT_TRUE(m[2].endsWith(QStringLiteral("Validade: 01/04/2025")));
    EXPECT_EQ(m[3], QStringLiteral("O Contrato possui: 1 OS com Valores em Aberto. \rAs Os são:  77"));

    // Their reads sent together first, as after a save: the same warnings.
    dialogs().shown.clear();
    {
        // The object has to be built before the three checks and live until they are done, hence
        // the block. It is given the reads for the same empty QString that VerificaOSAbertas()
        // receives.
        const exq::db::ReadsAhead juntas(db(), frm->Ordem->Contrato->LeiturasAposGravar(QString()));
        frm->Ordem->Contrato->VerificaContrato();
        frm->Ordem->Contrato->VerificaLocacaoFalecido();
        frm->Ordem->Contrato->VerificaOSAbertas(QString());
    }
    EXPECT_EQ(dialogs().messages(), m);
}

// TEST_P only defines the tests; they run once instantiated with parameters, which is also where
// engine() gets the value that chooses the trigger syntax above.
EXQ_INSTANTIATE_DB_TEST(ContratoDaOS);

} // namespace
