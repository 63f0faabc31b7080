// "Cadastro de Cerimonial" on one order and one sale with lines, sub-lines and commission rows,
// from the real first set-up: who sees which ceremonials, the save checks and the question that
// keeps the order, the components offered, the ceremonialists with their commission, the
// component lock, two workstations saving one pair, and what goes with a deleted ceremonial and
// with an order whose deletion is granted.
#include "ceremonial/screens/ufrmCadCerimonial.h"
#include "core/Local.h"
#include "core/TabelasDaOS.h"
#include "core/frames/QueryLista.h"
#include "core/uClasses.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Money.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DuasEstacoes.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <mutex>

using exq::test::dialogs;

namespace {

using Icone = exq::DialogService::Icon;

QStringList itensDoCombo(const QComboBox* combo)
{
    QStringList itens;
    for (int i = 0; i < combo->count(); ++i)
        itens << combo->itemText(i);
    return itens;
}

QStringList linhasDosCerimonialistas(const QTreeWidget* lista)
{
    QStringList linhas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lista->topLevelItem(i);
        linhas << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
    }
    return linhas;
}

class CadCerimonial : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        administrador = exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::OSRows rows(db());
        centro = rows.filial(QStringLiteral("CENTRO"));
        norte = rows.filial(QStringLiteral("NORTE"));
        solicitante = rows.pessoa(QStringLiteral("ROSA D'ÁVILA"));
        os = rows.ordem({.cdOS = 4321,
                         .dtOS = QDateTime(QDate(2026, 11, 3), QTime(9, 30)),
                         .idSolicitante = solicitante,
                         .idFilialDestino = centro});
        cliente = rows.pessoa(QStringLiteral("PEDRO COMPRADOR"));
        venda = insere(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idPessoa, idFilialVende) "
                                      "VALUES ('7700', '2026-11-10 15:00:00.000', :p, :f) RETURNING idVenda"),
                       {{":p", cliente}, {":f", norte}});
        urna = componente(QStringLiteral("URNA CERIMONIAL"));
        coroa = componente(QStringLiteral("COROA"));
        velas = componente(QStringLiteral("VELAS"));
        const int linhaUrna = linhaDaOS(os, urna);
        linhaDaOS(os, velas);
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                                 "VALUES (:l, :c, 1)"),
                  {{":l", linhaUrna}, {":c", coroa}});
        const int linhaVenda = insere(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente) "
                                                     "VALUES (:v, :c) RETURNING idComponenteVenda"),
                                      {{":v", venda}, {":c", coroa}});
        db().exec(QStringLiteral("INSERT INTO funSubComponenteVenda (idComponenteVenda, idSubComponente, "
                                 "qtSubComponenteVenda) VALUES (:l, :c, 1)"),
                  {{":l", linhaVenda}, {":c", urna}});
        // Commissions: the urn and the crown for the supervisor (1); nothing for the candles.
        comissao(urna, 1, 15000);
        comissao(coroa, 1, 2500);
        livre = insere(QStringLiteral("INSERT INTO cerTipoFuncao (nmTipoFuncao, flComissionamentoLivre) "
                                      "VALUES ('Mestre de Cerimônias', 1) RETURNING idTipoFuncao"));
        supervisora = cerimonialista(QStringLiteral("ANA SUPERVISORA"), 1);
        mestre = cerimonialista(QStringLiteral("BETO MESTRE"), livre);
        coordenador = cerimonialista(QStringLiteral("CAIO COORDENADOR"), 3);
    }
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    int componente(const QString& nome)
    {
        const int servico = insere(QStringLiteral("INSERT INTO cntServico (dsServico, flCerimonial) VALUES (:n, 1) "
                                                  "RETURNING idServico"),
                                   {{":n", nome}});
        return insere(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                      {{":s", servico}});
    }
    int linhaDaOS(int idOS, int idComponente)
    {
        return insere(
            QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente) VALUES (:o, :c, 1) "
                           "RETURNING idComponenteOs"),
            {{":o", idOS}, {":c", idComponente}});
    }
    void comissao(int idComponente, int idTipoFuncao, qint64 centavos)
    {
        db().exec(QStringLiteral("INSERT INTO cerComissaoComponente (idComponente, idTipoFuncao, vlComissao) "
                                 "VALUES (:c, :f, :v)"),
                  {{":c", idComponente}, {":f", idTipoFuncao}, {":v", centavos}});
    }
    int cerimonialista(const QString& nome, int funcao)
    {
        exq::test::OSRows rows(db());
        return insere(QStringLiteral("INSERT INTO cerCerimonialista (idPessoa, idTipoFuncao) VALUES (:p, :f) "
                                     "RETURNING idCerimonialista"),
                      {{":p", rows.pessoa(nome)}, {":f", funcao}});
    }
    // A ceremonial stored straight, registered by `autor` at `filial`.
    int cerimonial(int filial, int autor, const QString& cadastro, int idOS = 0, int idVenda = 0, int comp = 0)
    {
        return insere(
            QStringLiteral("INSERT INTO cerCerimonial (idOS, idVenda, idFilial, dtCadastro, idComponente, "
                           "idUsuarioCadastro, vlGrafica, vlAdornos, dtCerimonial) VALUES (:o, :v, :f, :dt, :c, :u, "
                           "1000, 250, '2026-11-03 00:00:00.000') "
                           "RETURNING idCerimonial"),
            {{":o", idOS > 0 ? QVariant(idOS) : QVariant()},
             {":v", idVenda > 0 ? QVariant(idVenda) : QVariant()},
             {":f", filial},
             {":dt", cadastro},
             {":c", comp > 0 ? comp : urna},
             {":u", autor}});
    }
    int contaLinhas(const QString& tabela)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt();
    }
    // The order picked as its screen hands it back.
    static void escolheOrdem(TfrmCadCerimonial& tela, int idOS)
    {
        tela.rbOS->click();
        tela.idOS = idOS;
        tela.MontaOS();
        tela.MontaComponente();
    }
    static void escolheVenda(TfrmCadCerimonial& tela, int idVenda)
    {
        tela.rbVenda->click();
        tela.idVenda = idVenda;
        tela.MontaVenda();
        tela.MontaComponente();
    }
    // Picks a ceremonialist in the ceremonialist registry the screen opens.
    static bool escolheCerimonialista(TfrmCadCerimonial& tela, int idCerimonialista)
    {
        AoAbrir<TfrmCad_SP> escolhe([idCerimonialista](TfrmCad_SP* registro) {
            for (int linha = 0; linha < registro->QRY->rowCount(); ++linha) {
                registro->QRY->setRecNo(linha);
                if (registro->QRY->FieldByName(QStringLiteral("idCerimonialista")).toInt() == idCerimonialista) {
                    registro->dbg->setCurrentIndex(registro->QRY->index(linha, 0));
                    break;
                }
            }
            registro->btnOKClick();
        });
        tela.EdtPessoaRightButtonClick();
        return escolhe.abriu;
    }
    static void noCerimonial(TfrmCadCerimonial& tela, int idCerimonial)
    {
        for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
            tela.QRY->setRecNo(linha);
            if (tela.QRY->FieldByName(QStringLiteral("idCerimonial")).toInt() == idCerimonial) {
                tela.dbg->setCurrentIndex(tela.QRY->index(linha, 0));
                tela.SetFields();
                return;
            }
        }
        ADD_FAILURE() << "ceremonial " << idCerimonial << " not listed";
    }
    static void listaDeNovo(TfrmCadCerimonial& tela)
    {
        tela.QRY->Close();
        tela.MontaQry(false);
        tela.QRY->Open();
    }

    int administrador = 0, centro = 0, norte = 0, solicitante = 0, os = 0, cliente = 0, venda = 0;
    int urna = 0, coroa = 0, velas = 0, livre = 0, supervisora = 0, mestre = 0, coordenador = 0;
};

// Who sees which rows without the right to see them all: the author, and the manager,
// supervisor or coordinator of the branch's management row; also under "Titular" with an
// apostrophe in the name, the two alternatives bracketed so the restriction still holds.
TEST_P(CadCerimonial, ListShowsWhatTheUserRegisteredOrManages)
{
    const int sul = exq::test::OSRows(db()).filial(QStringLiteral("SUL"));
    const int noCentro = cerimonial(centro, administrador, QStringLiteral("2026-12-01 10:00:00.000"), os);
    cerimonial(norte, administrador, QStringLiteral("2026-12-02 10:00:00.000"), 0, venda);
    exq::test::EntraComoOutroUsuario(db(), sul, QStringLiteral("Senha!2026"));
    EXPECT_FALSE(Local->TemDireito(TfrmCadCerimonial::kDireitoTodosOsCerimoniais));
    const int outro = Local->idUsuario;
    const int dele = cerimonial(sul, outro, QStringLiteral("2026-12-03 10:00:00.000"), 0, venda, coroa);
    const int regional =
        insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('R') RETURNING idRegional"));
    const int gerencia = insere(QStringLiteral("INSERT INTO cerGerenteServico (idUsuario, idRegional, idSupervisor, "
                                               "idCoordenador) VALUES (:a, :r, :a, :a) RETURNING idGerenteServico"),
                                {{":a", administrador}, {":r", regional}});
    db().exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) VALUES (:g, :f)"),
              {{":g", gerencia}, {":f", centro}});
    struct Caso {
        const char* papel; // the column of the management row that names the user, or none
        QList<int> linhas;
    };
    const QList<Caso> casos = {{nullptr, {dele}},
                               {"idUsuario", {dele, noCentro}},
                               {"idSupervisor", {dele, noCentro}},
                               {"idCoordenador", {dele, noCentro}}};
    TfrmCadCerimonial tela;
    tela.show();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.papel ? c.papel : "nenhum");
        db().exec(QStringLiteral("UPDATE cerGerenteServico SET idUsuario = :a, idSupervisor = :a, idCoordenador = :a"),
                  {{":a", administrador}});
        if (c.papel)
            db().exec(QStringLiteral("UPDATE cerGerenteServico SET %1 = :u").arg(QLatin1String(c.papel)),
                      {{":u", outro}});
        tela.EdtTextoLocaliza->clear();
        listaDeNovo(tela);
        QList<int> chaves;
        for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
            tela.QRY->setRecNo(linha);
            chaves << tela.QRY->FieldByName(QStringLiteral("idCerimonial")).toInt();
        }
        EXPECT_EQ(chaves, c.linhas);
        tela.cmbLocalizaPor->setCurrentIndex(3);
        tela.EdtTextoLocaliza->setText(QStringLiteral("d'ávila"));
        listaDeNovo(tela);
        EXPECT_EQ(tela.QRY->rowCount(), c.papel ? 1 : 0);
    }
}

// Every item of "Localizar por:" finds its ceremonials on both engines, the numbers of the order
// and of the sale read as text (part of a number finds it).
TEST_P(CadCerimonial, EverySearchModeFindsItsCeremonials)
{
    const int daOrdem = cerimonial(centro, administrador, QStringLiteral("2026-12-01 10:00:00.000"), os);
    const int daVenda = cerimonial(norte, administrador, QStringLiteral("2026-12-02 10:00:00.000"), 0, venda);
    struct Caso {
        int modo;
        const char* texto;
        QList<int> linhas;
    };
    const QList<Caso> casos = {
        {0, "norte", {daVenda}}, {0, "cent", {daOrdem}}, {1, "432", {daOrdem}},       {1, "7700", {}},
        {2, "770", {daVenda}},   {2, "4321", {}},        {3, "comprador", {daVenda}}, {3, "rosa d'avila", {daOrdem}},
        {3, "ninguém", {}}};
    TfrmCadCerimonial tela;
    tela.show();
    ASSERT_EQ(itensDoCombo(tela.cmbLocalizaPor).size(), 4);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.modo) + " " + c.texto);
        tela.cmbLocalizaPor->setCurrentIndex(c.modo);
        tela.EdtTextoLocaliza->setText(QString::fromUtf8(c.texto));
        listaDeNovo(tela);
        QList<int> chaves;
        for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
            tela.QRY->setRecNo(linha);
            chaves << tela.QRY->FieldByName(QStringLiteral("idCerimonial")).toInt();
        }
        EXPECT_EQ(chaves, c.linhas);
    }
}

// The right to see every ceremonial, granted to the first administrator: every row, at most 20,
// newest first; denied through a second group: only his own and those of the branches he manages.
TEST_P(CadCerimonial, TheRightToSeeEveryCeremonialGrantedAndDenied)
{
    exq::test::OSRows rows(db());
    const int sul = rows.filial(QStringLiteral("SUL"));
    const int alheio = rows.pessoa(QStringLiteral("ALHEIO"));
    for (int i = 0; i < 25; ++i)
        cerimonial(sul, alheio, QStringLiteral("2026-12-10 10:%1:00.000").arg(i, 2, 10, QLatin1Char('0')), os, 0,
                   componente(QStringLiteral("C%1").arg(i)));
    const int proprio = cerimonial(norte, administrador, QStringLiteral("2026-01-01 10:00:00.000"), 0, venda);
    TfrmCadCerimonial tela;
    tela.show();
    EXPECT_TRUE(Local->TemDireito(TfrmCadCerimonial::kDireitoTodosOsCerimoniais));
    ASSERT_EQ(tela.QRY->rowCount(), 20);
    tela.QRY->setRecNo(0);
    EXPECT_EQ(tela.QRY->FieldByName(QStringLiteral("dtCadastro")).toDateTime(),
              QDateTime(QDate(2026, 12, 10), QTime(10, 24)));
    tela.QRY->setRecNo(19);
    EXPECT_EQ(tela.QRY->FieldByName(QStringLiteral("dtCadastro")).toDateTime(),
              QDateTime(QDate(2026, 12, 10), QTime(10, 5)));

    exq::test::NegaOperacoes(db(), {TfrmCadCerimonial::kDireitoTodosOsCerimoniais});
    EXPECT_FALSE(Local->TemDireito(TfrmCadCerimonial::kDireitoTodosOsCerimoniais));
    listaDeNovo(tela);
    ASSERT_EQ(tela.QRY->rowCount(), 1);
    EXPECT_EQ(tela.QRY->FieldByName(QStringLiteral("idCerimonial")).toInt(), proprio);
}

// The save checks in order, each with its message, the error icon and the focus; the components
// offered while inserting (only those with commissions, sub-lines included) and in browse mode;
// the Yes answer saves and keeps the order for the next component with costs 0; No saves and
// rests; a second ceremonial of the order's component is refused, the sale's same component is not.
TEST_P(CadCerimonial, SaveChecksAndTheQuestionThatKeepsTheOrder)
{
    TfrmCadCerimonial tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Cadastro de Cerimonial"));
    tela.tbtIncluiClick();
    EXPECT_FALSE(tela.pgcDados->isTabVisible(1));
    struct Caso {
        std::function<void()> prepara;
        QString mensagem;
        QWidget* foco;
    };
    const QList<Caso> casos = {
        {[] {}, QStringLiteral("Selecione uma OS ou Venda!"), tela.EdtNumero},
        {[&] {
             escolheOrdem(tela, os);
             tela.Data.clear();
         },
         QStringLiteral("Informe a Data do Cerimonial!"), tela.edtDt},
        {[&] { escolheOrdem(tela, os); }, QStringLiteral("Informe o Componente!"), tela.cmbComponente},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        exq::test::resetDialogs();
        c.prepara();
        tela.tbtGravaClick();
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, c.mensagem);
        EXPECT_EQ(dialogs().shown[0].icon, Icone::Error);
        EXPECT_EQ(tela.focusWidget(), c.foco);
    }
    EXPECT_EQ(tela.EdtNumero->text(), QStringLiteral("4321"));
    EXPECT_EQ(tela.edtDt->text(), QStringLiteral("03/11/2026"));
    // The candles have no commission: not offered; the crown is a sub-line of the urn's line.
    EXPECT_EQ(itensDoCombo(tela.cmbComponente), (QStringList{"--ESCOLHA UM COMPONENTE", "COROA", "URNA CERIMONIAL"}));

    exq::test::resetDialogs();
    tela.cmbComponente->setCurrentIndex(tela.cmbComponente->findText(QStringLiteral("URNA CERIMONIAL")));
    dialogs().answers.enqueue(mrYes);
    tela.tbtGravaClick();
    ASSERT_EQ(dialogs().shown.size(), 1) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Deseja efetuar outro cadastro para essa mesma OS ?"));
    EXPECT_EQ(tela.Op, TOperacao::i);
    EXPECT_FALSE(tela.rgTipo->isEnabled());
    EXPECT_FALSE(tela.EdtNumero->isEnabled());
    EXPECT_EQ(contaLinhas(QStringLiteral("cerCerimonial")), 1);
    exq::db::Query salvo(db(), QStringLiteral("SELECT * FROM cerCerimonial"));
    ASSERT_TRUE(salvo.next());
    EXPECT_EQ(salvo.integer(QStringLiteral("idOS")), os);
    EXPECT_TRUE(salvo.isNull(QStringLiteral("idVenda")));
    EXPECT_EQ(salvo.integer(QStringLiteral("idFilial")), centro);
    EXPECT_EQ(salvo.date(QStringLiteral("dtCerimonial")), QDate(2026, 11, 3));
    EXPECT_EQ(salvo.integer(QStringLiteral("idUsuarioCadastro")), administrador);
    for (const char* custo : {"vlGrafica", "vlRozorizevuzi", "vlAdornos", "vlDeslocamentoPadre", "vlOutrosCustos"})
        EXPECT_EQ(salvo.money(QLatin1String(custo)), exq::Money()) << custo;

    // The same component of the order again: refused before anything is asked.
    exq::test::resetDialogs();
    tela.tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{"Já existe um cerimonial cadastrado para esse componente!"});
    // The next component, answered No: saved, at rest, the first of the latest loaded.
    exq::test::resetDialogs();
    tela.cmbComponente->setCurrentIndex(tela.cmbComponente->findText(QStringLiteral("COROA")));
    dialogs().answers.enqueue(mrNo);
    tela.tbtGravaClick();
    EXPECT_EQ(tela.Op, TOperacao::b);
    EXPECT_EQ(contaLinhas(QStringLiteral("cerCerimonial")), 2);
    EXPECT_TRUE(tela.rgTipo->isEnabledTo(tela.tbsPrincipal));
    EXPECT_EQ(tela.cmbComponente->currentText(), QStringLiteral("COROA"));
    EXPECT_TRUE(tela.pgcDados->isTabVisible(1));

    // The sale: its own components, the urn among them as a sub-line; the branch is the seller's.
    tela.tbtIncluiClick();
    escolheVenda(tela, venda);
    EXPECT_EQ(tela.lblNumero->text(), QStringLiteral("Número da Venda"));
    EXPECT_EQ(tela.EdtNumero->text(), QStringLiteral("7700"));
    EXPECT_EQ(tela.lblNmFilialVenda->text(), QStringLiteral("NORTE"));
    EXPECT_EQ(itensDoCombo(tela.cmbComponente), (QStringList{"--ESCOLHA UM COMPONENTE", "COROA", "URNA CERIMONIAL"}));
    tela.cmbComponente->setCurrentIndex(tela.cmbComponente->findText(QStringLiteral("URNA CERIMONIAL")));
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrNo);
    tela.tbtGravaClick();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Deseja efetuar outro cadastro para essa mesma Venda ?"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idFilial FROM cerCerimonial WHERE idVenda = :v"), {{":v", venda}}).toInt(),
        norte);

    // In browse mode a saved component stays listed after its commissions are removed.
    db().exec(QStringLiteral("DELETE FROM cerComissaoComponente"));
    listaDeNovo(tela);
    noCerimonial(
        tela, db().scalar(QStringLiteral("SELECT idCerimonial FROM cerCerimonial WHERE idVenda = :v"), {{":v", venda}})
                  .toInt());
    EXPECT_EQ(tela.cmbComponente->currentText(), QStringLiteral("URNA CERIMONIAL"));
    EXPECT_TRUE(tela.pnlVenda->isVisibleTo(&tela));
}

// The order is picked in the order screen with its toolbar hidden, the sale in the sale screen;
// the pick fills the number, the date, the branch and the components.
TEST_P(CadCerimonial, OrderAndSaleArePickedInTheirOwnScreens)
{
    TfrmCadCerimonial tela;
    tela.show();
    tela.tbtIncluiClick();
    const auto escolhe = [](const QString& classe, const QString& chave, int id, bool* barraOculta) {
        return AoAbrir<TfrmCad_SP>([=](TfrmCad_SP* registro) {
            EXPECT_STREQ(registro->metaObject()->className(), qPrintable(classe));
            if (barraOculta)
                *barraOculta = registro->ToolBar1->isHidden();
            for (int linha = 0; linha < registro->QRY->rowCount(); ++linha) {
                registro->QRY->setRecNo(linha);
                if (registro->QRY->FieldByName(chave).toInt() == id) {
                    registro->dbg->setCurrentIndex(registro->QRY->index(linha, 0));
                    break;
                }
            }
            registro->btnOKClick();
        });
    };
    bool barraOculta = false;
    {
        auto ordem = escolhe(QStringLiteral("TfrmCadOS"), QStringLiteral("idOS"), os, &barraOculta);
        tela.EdtNumeroRightButtonClick();
        ASSERT_TRUE(ordem.abriu);
    }
    EXPECT_TRUE(barraOculta);
    EXPECT_EQ(tela.idOS, os);
    EXPECT_EQ(tela.EdtNumero->text(), QStringLiteral("4321"));
    EXPECT_EQ(tela.edtDt->text(), QStringLiteral("03/11/2026"));
    EXPECT_EQ(tela.idFilial, centro);
    EXPECT_EQ(tela.cmbComponente->count(), 3);

    tela.rbVenda->click();
    EXPECT_TRUE(tela.EdtNumero->text().isEmpty());
    EXPECT_EQ(tela.idOS, 0);
    {
        auto daVenda = escolhe(QStringLiteral("TfrmCadVenda"), QStringLiteral("idVenda"), venda, nullptr);
        tela.EdtNumeroRightButtonClick();
        ASSERT_TRUE(daVenda.abriu);
    }
    EXPECT_EQ(tela.idVenda, venda);
    EXPECT_EQ(tela.EdtNumero->text(), QStringLiteral("7700"));
    EXPECT_EQ(tela.edtDt->text(), QStringLiteral("10/11/2026"));
    EXPECT_EQ(tela.idFilial, norte);
}

// A refused save on the Yes path (an order without a destination branch) shows the frame's
// failure with the reason and leaves the screen as it was.
TEST_P(CadCerimonial, ARefusedSaveOnTheYesPathChangesNothing)
{
    const int semFilial = exq::test::OSRows(db()).ordem(
        {.cdOS = 99, .dtOS = QDateTime(QDate(2026, 11, 4), QTime(8, 0)), .idSolicitante = solicitante});
    linhaDaOS(semFilial, urna);
    TfrmCadCerimonial tela;
    tela.show();
    tela.tbtIncluiClick();
    escolheOrdem(tela, semFilial);
    tela.cmbComponente->setCurrentIndex(1);
    dialogs().answers.enqueue(mrYes);
    tela.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!\n\nA OS ou Venda não tem filial!"));
    EXPECT_EQ(tela.Op, TOperacao::i);
    EXPECT_TRUE(tela.rgTipo->isEnabled());
    EXPECT_TRUE(tela.EdtNumero->isEnabled());
    EXPECT_EQ(contaLinhas(QStringLiteral("cerCerimonial")), 0);
}

// The ceremonialists of a ceremonial by a table: the commission configured for the component and
// the function; no configuration (box ticked and disabled, 0); a free function with a typed
// value; 0 typed ("Não"). A deactivated one and the same one twice are refused; removing asks
// nothing. The component is locked while ceremonialists work the ceremonial.
TEST_P(CadCerimonial, CeremonialistsTakeTheCommissionOfTheirFunction)
{
    const int id = cerimonial(centro, administrador, QStringLiteral("2026-12-01 10:00:00.000"), os);
    TfrmCadCerimonial tela;
    tela.show();
    noCerimonial(tela, id);
    tela.pgcDados->setCurrentWidget(tela.TabSheet1);

    struct Caso {
        int cerimonialista;
        std::optional<qint64> digitado; // typed into the commission, when it can be
        bool caixaMarcada, caixaHabilitada, valorHabilitado;
        QString linha;
    };
    const QList<Caso> casos = {
        {supervisora, std::nullopt, false, true, false, "ANA SUPERVISORA|Supervisor de Serviço|150,00|Sim"},
        {coordenador, std::nullopt, true, false, false, "CAIO COORDENADOR|Coordenador de Serviço|0,00|Não"},
        {mestre, 4550, true, false, true, "BETO MESTRE|Mestre de Cerimônias|45,50|Sim"},
    };
    QStringList esperadas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        exq::test::resetDialogs();
        ASSERT_TRUE(escolheCerimonialista(tela, c.cerimonialista));
        EXPECT_EQ(tela.chkNaoComissionado->isChecked(), c.caixaMarcada);
        EXPECT_EQ(tela.chkNaoComissionado->isEnabled(), c.caixaHabilitada);
        EXPECT_EQ(tela.vlComissao->isEnabled(), c.valorHabilitado);
        if (c.digitado)
            tela.vlComissao->setValor(exq::Money::fromCents(*c.digitado));
        tela.btnAdicionarClick();
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
        esperadas << c.linha;
        EXPECT_EQ(linhasDosCerimonialistas(tela.lsvCerimonialistas), esperadas);
        EXPECT_TRUE(tela.EdtPessoa->text().isEmpty());
    }
    // The same one twice.
    ASSERT_TRUE(escolheCerimonialista(tela, supervisora));
    tela.btnAdicionarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Cerimonialista já Informado!"));
    // A free function with 0 typed: not commissioned.
    exq::test::resetDialogs();
    const int outroMestre = cerimonialista(QStringLiteral("DORA MESTRE"), livre);
    ASSERT_TRUE(escolheCerimonialista(tela, outroMestre));
    tela.vlComissao->setValor(exq::Money());
    tela.btnAdicionarClick();
    EXPECT_EQ(linhasDosCerimonialistas(tela.lsvCerimonialistas).last(),
              QStringLiteral("DORA MESTRE|Mestre de Cerimônias|0,00|Não"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT flNaoComissionar FROM cerCerimonialistaCerimonial "
                                         "WHERE idCerimonialista = :c"),
                          {{":c", outroMestre}})
                  .toInt(),
              1);
    // Deactivated: refused on the pick; deactivated between the pick and "Incluir": refused by
    // the procedure, the screen as it was.
    exq::test::resetDialogs();
    const int inativo = cerimonialista(QStringLiteral("EVA INATIVA"), 1);
    db().exec(QStringLiteral("UPDATE cerCerimonialista SET flAtivo = 0 WHERE idCerimonialista = :c"),
              {{":c", inativo}});
    ASSERT_TRUE(escolheCerimonialista(tela, inativo));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Cerimonialista com o cadastro desativado!"));
    EXPECT_TRUE(tela.EdtPessoa->text().isEmpty());
    const int tardia = cerimonialista(QStringLiteral("FLOR TARDIA"), 1);
    ASSERT_TRUE(escolheCerimonialista(tela, tardia));
    db().exec(QStringLiteral("UPDATE cerCerimonialista SET flAtivo = 0 WHERE idCerimonialista = :c"), {{":c", tardia}});
    exq::test::resetDialogs();
    tela.btnAdicionarClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Tentativa de Inserir falhou!\n\nCerimonialista com o cadastro desativado!"));
    EXPECT_EQ(tela.EdtPessoa->text(), QStringLiteral("FLOR TARDIA"));
    EXPECT_EQ(contaLinhas(QStringLiteral("cerCerimonialistaCerimonial")), 4);

    // The component is locked while the ceremonial has ceremonialists.
    exq::test::resetDialogs();
    tela.tbtAlteraClick();
    tela.cmbComponenteDropDown();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Remova todos os cerimonialistas antes de alterar o Componente!"));
    EXPECT_FALSE(tela.cmbComponente->isEnabled());
    tela.tbtCancelaClick();
    EXPECT_TRUE(tela.cmbComponente->isEnabledTo(tela.tbsPrincipal));

    // Removed one by one, without a question; then the component may change.
    tela.pgcDados->setCurrentWidget(tela.TabSheet1);
    exq::test::resetDialogs();
    tela.btnExcluirClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Nenhuma linha Selecionada"));
    while (tela.lsvCerimonialistas->topLevelItemCount() > 0) {
        tela.lsvCerimonialistas->setCurrentItem(tela.lsvCerimonialistas->topLevelItem(0));
        tela.btnExcluirClick();
    }
    EXPECT_EQ(contaLinhas(QStringLiteral("cerCerimonialistaCerimonial")), 0);
    exq::test::resetDialogs();
    tela.tbtAlteraClick();
    tela.cmbComponenteDropDown();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    tela.cmbComponente->setCurrentIndex(tela.cmbComponente->findText(QStringLiteral("COROA")));
    tela.tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idComponente FROM cerCerimonial WHERE idCerimonial = :c"), {{":c", id}})
            .toInt(),
        coroa);
}

// Two workstations saving a ceremonial of the same order and component at once: one is saved,
// the other refused with the screen's message.
TEST_P(CadCerimonial, TwoWorkstationsCannotSaveOneComponentTwice)
{
    QStringList motivos;
    std::mutex mutex;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int) {
            exq::db::Transaction tx(conn);
            exq::db::StoredProc sp(conn, QStringLiteral("SPIcerCerimonial"));
            sp.setParam(QStringLiteral("@idOS"), os)
                .setParam(QStringLiteral("@idVenda"), QVariant())
                .setParam(QStringLiteral("@idFilial"), centro)
                .setParam(QStringLiteral("@idComponente"), urna)
                .setParam(QStringLiteral("@idUsuarioCadastro"), administrador)
                .setParam(QStringLiteral("@dtCerimonial"), QDateTime(QDate(2026, 11, 3), QTime(0, 0)));
            sp.ExecProc();
            std::lock_guard lock(mutex);
            motivos << exq::db::refusalReason(sp);
            tx.commit();
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contaLinhas(QStringLiteral("cerCerimonial")), 1);
    motivos.sort();
    EXPECT_EQ(motivos,
              (QStringList{QString(), QStringLiteral("Já existe um cerimonial cadastrado para esse componente!")}));
}

// Deleting a ceremonial takes its ceremonialists; an order's granted deletion takes its
// ceremonials and their ceremonialists; the sale's stay.
TEST_P(CadCerimonial, WhatGoesWithADeletedCeremonialOrOrder)
{
    const int daOS = cerimonial(centro, administrador, QStringLiteral("2026-12-01 10:00:00.000"), os);
    const int outraDaOS = cerimonial(centro, administrador, QStringLiteral("2026-12-01 11:00:00.000"), os, 0, coroa);
    const int daVenda = cerimonial(norte, administrador, QStringLiteral("2026-12-02 10:00:00.000"), 0, venda);
    for (int ce : {daOS, outraDaOS, daVenda})
        db().exec(QStringLiteral("INSERT INTO cerCerimonialistaCerimonial (idCerimonialista, idCerimonial) "
                                 "VALUES (:c, :ce)"),
                  {{":c", supervisora}, {":ce", ce}});
    TfrmCadCerimonial tela;
    tela.show();
    noCerimonial(tela, daOS);
    dialogs().answers.enqueue(mrYes);
    tela.tbtExcluiClick();
    EXPECT_EQ(contaLinhas(QStringLiteral("cerCerimonial")), 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("cerCerimonialistaCerimonial")), 2);

    {
        exq::db::Transaction tx(db());
        for (const QString& comando : exq::ordens::ComandosDeExclusao())
            db().exec(comando, {{":idOS", os}});
        tx.commit();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idCerimonial FROM cerCerimonial")).toInt(), daVenda);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idCerimonial FROM cerCerimonialistaCerimonial")).toInt(), daVenda);
}

EXQ_INSTANTIATE_DB_TEST(CadCerimonial);

} // namespace
