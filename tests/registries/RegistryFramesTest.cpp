// The registry frame's protocol through the registries built from the table of descriptions:
// states and toolbar, rights, messages, search, lookup hand-back, refill on the saved key,
// empty list after a delete, refused procedures; and the duplicate-name checks.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "registries/Cadastros.h"
#include "tests/registries/RegistrySession.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EsperaContagens.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using exq::registries::DescricaoCadastro;
using exq::registries::TCadastroReferencia;
using exq::registries::TfrmCadReferencia;
using exq::registries::TfrmCadReferencia2;
using exq::test::dialogs;

namespace {

// A registry whose procedures a test can make refuse (Retorno -1) or fail (an error).
struct Falhas {
    static inline bool recusa = false;
    static inline bool erro = false;
    static inline QString motivo; // the refusal's reason, when it gives one
};

void talvezFalhe(exq::db::ProcedureCall& call)
{
    if (Falhas::erro)
        throw exq::db::DbError(QStringLiteral("falha simulada"));
    if (Falhas::recusa)
        exq::db::refuse(call, Falhas::motivo);
}

const bool registeredRegistryFramesTest = [] {
    exq::db::Migrations::add({QStringLiteral("20261212_1499_tests_registry_frame"),
                              QStringLiteral("CREATE TABLE tstCadastro (idTeste {{ID}}, nmTeste VARCHAR(50))")});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPItstCadastro"), [](exq::db::ProcedureCall& call) {
                                         talvezFalhe(call);
                                         if (call.retorno() == -1)
                                             return;
                                         call.out(QStringLiteral("idTeste"),
                                                  call.scalar(QStringLiteral("INSERT INTO tstCadastro (nmTeste) VALUES "
                                                                             "(:nm) RETURNING idTeste"),
                                                              {{":nm", call.in(QStringLiteral("@nmTeste"))}}));
                                     }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUtstCadastro"), [](exq::db::ProcedureCall& call) {
                                         talvezFalhe(call);
                                         if (call.retorno() != -1)
                                             call.exec(QStringLiteral("UPDATE tstCadastro SET nmTeste = :nm WHERE "
                                                                      "idTeste = :id"),
                                                       {{":nm", call.in(QStringLiteral("@nmTeste"))},
                                                        {":id", call.in(QStringLiteral("@idTeste"))}});
                                     }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDtstCadastro"), [](exq::db::ProcedureCall& call) {
                                         talvezFalhe(call);
                                         if (call.retorno() != -1)
                                             call.exec(QStringLiteral("DELETE FROM tstCadastro WHERE idTeste = :id"),
                                                       {{":id", call.in(QStringLiteral("@idTeste"))}});
                                     }});
    return true;
}();

const DescricaoCadastro& descricaoTeste()
{
    static const DescricaoCadastro d = [] {
        DescricaoCadastro t;
        t.classe = QStringLiteral("TfrmCadTeste");
        t.titulo = QStringLiteral("Cadastro de Testes");
        t.tabela = QStringLiteral("tstCadastro");
        t.chave = QStringLiteral("idTeste");
        t.colunasLista = QStringLiteral("idTeste, nmTeste");
        t.ordem = QStringLiteral("nmTeste");
        t.limite = 2;
        t.spi = QStringLiteral("SPItstCadastro");
        t.spu = QStringLiteral("SPUtstCadastro");
        t.spd = QStringLiteral("SPDtstCadastro");
        t.direitoTela = 999000000;
        t.direitoInclui = 999000001;
        t.direitoAltera = 999000002;
        t.direitoExclui = 999000005;
        t.campos = {{QStringLiteral("nmTeste"), QStringLiteral("Nome")}};
        t.buscas = {{QStringLiteral("Nome"), QStringLiteral("nmTeste")}};
        t.grade = {{QStringLiteral("nmTeste"), QStringLiteral("Nome"), 200}};
        return t;
    }();
    return d;
}

// Uniform handling of the screens of both frames.
struct Tela {
    std::unique_ptr<TfrmSimples> frm;
    TCadastroReferencia* cadastro = nullptr;
    TfrmCadReferencia* sp = nullptr;
    TfrmCadReferencia2* sp2 = nullptr;

    TQueryLista* qry() const { return sp ? sp->QRY : sp2->QRY; }
    TOperacao op() const { return sp ? sp->Op : sp2->Operacao(); }
    int chave() const { return sp ? sp->ChaveID : sp2->ChaveID; }
    QTabWidget* pgc() const { return sp ? sp->PGC : sp2->PGC; }
    QWidget* dados() const { return sp ? sp->tbsDados : sp2->tbsDados; }
    QLineEdit* busca() const { return sp ? sp->EdtTextoLocaliza : sp2->edtTextoLocaliza; }
    QToolButton* botao(const char* nome) const { return frm->findChild<QToolButton*>(QLatin1String(nome)); }
    void inclui() { sp ? sp->tbtIncluiClick() : sp2->tbtIncluiClick(); }
    void altera() { sp ? sp->tbtAlteraClick() : sp2->tbtAlteraClick(); }
    void grava() { sp ? sp->tbtGravaClick() : sp2->tbtGravaClick(); }
    void cancela() { sp ? sp->tbtCancelaClick() : sp2->tbtCancelaClick(); }
    void exclui() { sp ? sp->tbtExcluiClick() : sp2->tbtExcluiClick(); }
    void localiza(const QString& texto, int item = 0)
    {
        busca()->setText(texto);
        (sp ? sp->cmbLocalizaPor : sp2->cmbLocalizaPor)->setCurrentIndex(item);
        sp ? sp->BtnLocalizaClick() : sp2->btnLocalizaClick();
    }
    void ok() { sp ? sp->btnOKClick() : sp2->btnOKClick(); }
    void digitaNome(const QString& nome)
    {
        static_cast<QLineEdit*>(cadastro->controleNome())->setText(nome);
        if (auto* parcelas = qobject_cast<TIntegerEdt*>(cadastro->controle(QStringLiteral("qtMaximaDeParcelas"))))
            parcelas->setValor(3);
    }
};

Tela abre(TfrmSimples* frm, bool secundaria = false, bool consulta = false)
{
    Tela t;
    t.frm.reset(frm);
    t.sp = dynamic_cast<TfrmCadReferencia*>(frm);
    t.sp2 = dynamic_cast<TfrmCadReferencia2*>(frm);
    t.cadastro = t.sp ? &t.sp->cadastro : &t.sp2->cadastro;
    if (auto* lookup = dynamic_cast<TelaDeConsulta*>(frm)) {
        lookup->setSecundaria(secundaria);
        lookup->setConsulta(consulta);
    }
    frm->show();
    return t;
}

Tela abre(const QString& classe, bool secundaria = false, bool consulta = false)
{
    return abre(ScreenRegistry::create(classe), secundaria, consulta);
}

class TfrmCadTeste : public TfrmCadReferencia {
public:
    TfrmCadTeste() : TfrmCadReferencia(descricaoTeste()) {}
};

// A registry whose list a test can make fail: its statement refused while being written, or
// written against a table that is not there.
class TfrmCadTesteQueFalha : public TfrmCadReferencia {
public:
    TfrmCadTesteQueFalha() : TfrmCadReferencia(descricaoTeste()) {}
    enum class Falha { Nenhuma, AoEscrever, AoExecutar } falha = Falha::Nenhuma;

    void MontaQry(bool PreencherCampos) override
    {
        if (falha == Falha::AoEscrever)
            throw exq::db::DbError(QStringLiteral("lista recusada"));
        TfrmCadReferencia::MontaQry(PreencherCampos);
        if (falha == Falha::AoExecutar) {
            QRY->Clear();
            QRY->Add(QStringLiteral("SELECT idTeste, nmTeste FROM tstTabelaQueNaoExiste"));
        }
    }
};

// The screen as an MDI child of a shown area, as the main window opens it.
QMdiSubWindow* abreNaArea(QMdiArea& area, TfrmSimples* tela)
{
    area.resize(1000, 700);
    area.show();
    QMdiSubWindow* janela = area.addSubWindow(tela);
    janela->show();
    return janela;
}

// A screen that writes more after its record: counts its AposGravar and can make it fail
// after writing.
class TfrmCadTesteComDetalhe : public TfrmCadReferencia {
public:
    TfrmCadTesteComDetalhe() : TfrmCadReferencia(descricaoTeste()) {}
    int aposGravar = 0;
    bool falhaDepoisDeGravar = false;

protected:
    void AposGravar() override
    {
        ++aposGravar;
        DM->ADOConnection1.exec(QStringLiteral("INSERT INTO tstCadastro (nmTeste) VALUES ('detalhe')"));
        if (falhaDepoisDeGravar)
            throw exq::db::DbError(QStringLiteral("detalhe recusado"));
    }
};

class RegistryFrames : public RegistrySession {
protected:
    RegistryFrames() : RegistrySession(1) {}
    void Prepara() override
    {
        Falhas::recusa = Falhas::erro = false;
        Falhas::motivo.clear();
    }
    void TearDown() override
    {
        Falhas::recusa = Falhas::erro = false;
        Falhas::motivo.clear();
        SessionTest::TearDown();
    }
    void concede(std::initializer_list<qint64> codigos)
    {
        for (qint64 c : codigos)
            Local->Permissoes.insert(c);
    }
    int conta(const QString& tabela) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
    void insere(const QString& nome)
    {
        db().exec(QStringLiteral("INSERT INTO tstCadastro (nmTeste) VALUES (:n)"), {{":n", nome}});
    }
    void concedeTudo(const DescricaoCadastro& d)
    {
        concede({d.direitoTela, d.direitoInclui, d.direitoAltera, d.direitoExclui});
    }
};

// Every registry of the table: insert, edit and delete through its screen and procedures, as
// the first administrator with the rights the first set-up gave.
TEST_P(RegistryFrames, EveryDescribedRegistryInsertsEditsAndDeletes)
{
    exq::test::EntraComoPrimeiroAdministrador(db());
    for (const DescricaoCadastro& d : exq::registries::descricoes()) {
        SCOPED_TRACE(d.classe.toStdString());
        const int antes = conta(d.tabela); // rows a new database already holds (the cash method)
        Tela t = abre(d.classe);
        EXPECT_EQ(t.frm->windowTitle(), d.titulo);
        EXPECT_EQ(t.op(), TOperacao::b);
        EXPECT_TRUE(t.botao("tbtInclui")->isEnabled());
        EXPECT_FALSE(t.botao("tbtGrava")->isEnabled());

        t.inclui();
        EXPECT_EQ(t.op(), TOperacao::i);
        EXPECT_EQ(t.pgc()->currentWidget(), t.dados());
        EXPECT_TRUE(t.dados()->isEnabled());
        EXPECT_TRUE(t.botao("tbtGrava")->isEnabled());
        EXPECT_FALSE(t.botao("tbtInclui")->isEnabled());
        t.digitaNome(QStringLiteral("NOVO REGISTRO"));
        t.grava();
        ASSERT_EQ(dialogs().messages(), QStringList()) << d.classe.toStdString();
        EXPECT_EQ(t.op(), TOperacao::b);
        EXPECT_TRUE(t.botao("tbtInclui")->isEnabled());
        // The list holds exactly the saved record, and its key is the procedure's.
        ASSERT_EQ(t.qry()->rowCount(), 1);
        const int chave = t.chave();
        EXPECT_GT(chave, 0);
        EXPECT_EQ(t.qry()->FieldByName(d.chave).toInt(), chave);
        EXPECT_EQ(t.qry()->FieldByName(d.campos.first().coluna).toString(), QStringLiteral("NOVO REGISTRO"));

        t.altera();
        EXPECT_EQ(t.op(), TOperacao::u);
        t.digitaNome(QStringLiteral("REGISTRO ALTERADO"));
        t.grava();
        EXPECT_EQ(dialogs().messages(), QStringList());
        EXPECT_EQ(
            db().scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k").arg(d.campos.first().coluna, d.tabela, d.chave),
                    {{":k", chave}})
                .toString(),
            QStringLiteral("REGISTRO ALTERADO"));

        dialogs().answers.enqueue(mrYes);
        t.exclui();
        EXPECT_EQ(dialogs().messages(), QStringList());
        EXPECT_EQ(t.qry()->rowCount(), 0); // requeried on the deleted key
        EXPECT_EQ(t.op(), TOperacao::b);
        EXPECT_EQ(t.pgc()->currentWidget(), t.pgc()->widget(0));
        EXPECT_EQ(conta(d.tabela), antes);
        exq::test::resetDialogs();
    }
}

TEST_P(RegistryFrames, ToolbarButtonsFollowTheRights)
{
    Local->Permissoes.insert(999000000);
    Local->Permissoes.insert(999000002);
    Local->Negacoes.insert(999000002); // granted but denied
    insere(QStringLiteral("A"));
    Tela t = abre(new TfrmCadTeste);
    struct Caso {
        void (Tela::*acao)();
        const char* mensagem;
    };
    const Caso casos[] = {{&Tela::inclui, "Sem permissão para Incluir nesta janela!"},
                          {&Tela::altera, "Sem permissão para Alterar nesta janela!"},
                          {&Tela::exclui, "Sem permissão para Excluir nesta janela!"}};
    for (const Caso& caso : casos) {
        exq::test::resetDialogs();
        (t.*caso.acao)();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(t.op(), TOperacao::b);
        EXPECT_EQ(t.pgc()->currentWidget(), t.pgc()->widget(0));
    }
    EXPECT_TRUE(t.sp->NaoExclui);
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 1);
}

TEST_P(RegistryFrames, ButtonWithoutRightCodeIsAlwaysAllowed)
{
    Local->idUsuario = 0; // nobody holds any right; the religion toolbar carries no codes
    Tela t = abre(QStringLiteral("TfrmCadReligiao"));
    t.inclui();
    EXPECT_EQ(t.op(), TOperacao::i);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(RegistryFrames, ScreenWithoutItsRightOpensAsSearchOnlyLookup)
{
    Tela t = abre(QStringLiteral("TfrmCadEstadoCivil"), true, false);
    EXPECT_EQ(t.frm->windowTitle(), QStringLiteral("Localizar Estados Civis"));
    EXPECT_TRUE(t.frm->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isHidden());
    EXPECT_FALSE(t.sp->pnlBaixo->isHidden());

    concede({102025000});
    Tela comDireito = abre(QStringLiteral("TfrmCadEstadoCivil"), true, false);
    EXPECT_EQ(comDireito.frm->windowTitle(), QStringLiteral("Cadastro de Estados Civis"));
    EXPECT_FALSE(comDireito.frm->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isHidden());
    // A caption without "Cadastro de" stays as it is.
    EXPECT_EQ(TfrmCad_SP::TituloLocalizar(QStringLiteral("Cadastro Causas de Morte")),
              QStringLiteral("Cadastro Causas de Morte"));
}

TEST_P(RegistryFrames, SearchBindsTheTypedText)
{
    concedeTudo(descricaoTeste());
    for (const char* nome : {"Santa Bárbara d'Oeste", "SANTA BARBARA", "Cem % certo", "Cem por certo", "Outro"})
        insere(QString::fromUtf8(nome));
    Tela t = abre(new TfrmCadTeste);
    EXPECT_EQ(t.qry()->rowCount(), 2); // the browsing list keeps its limit
    struct Caso {
        const char* texto;
        int linhas;
    };
    const Caso casos[] = {{"d'Oeste", 1}, {"bárbara", 2}, {"BARBARA", 2}, {"%", 1}, {"_", 0}, {"santa", 2}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        t.localiza(QString::fromUtf8(caso.texto));
        EXPECT_EQ(t.qry()->rowCount(), caso.linhas);
        EXPECT_EQ(t.sp->lblQtdResultado->text(), QStringLiteral("Qtd.: %1").arg(caso.linhas));
        EXPECT_EQ(t.op(), TOperacao::b);
    }
    exq::test::resetDialogs();
    t.localiza(QString());
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Informe o que se desejar Pesquisar.")});
    EXPECT_EQ(t.qry()->rowCount(), 2); // unchanged
}

// A search whose rows fill the first page shows that page at once and the rows after it when
// the window is next idle, its count after them; together they are the rows of the unindexed
// comparison in their order, names repeated across the page's end neither twice nor lost. A
// result just under the page, or of exactly a page, is whole at once; one over the cap is
// counted whole.
TEST_P(RegistryFrames, ASearchShowsItsFirstPageAtOnceAndTheRestFollows)
{
    concedeTudo(descricaoTeste());
    struct Caso {
        const char* texto;
        int linhas;
    };
    const int pagina = TQueryLista::PrimeiraPagina;
    const int maximo = TQueryLista::LimiteMaximo;
    const Caso casos[] = {{"Alfa", pagina - 1}, {"Beta", pagina}, {"Gama", pagina + 70}, {"Delta", maximo + 30}};
    for (const Caso& caso : casos) {
        // Three rows to a name, accents on some: ties fall across the page's end.
        db().exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO tstCadastro (nmTeste) SELECT CASE WHEN i % 2 = 0 THEN :nome "
                                 "ELSE :acentos END || ' ' || (1000 + i / 3) FROM n")
                      .arg(caso.linhas - 1),
                  {{":nome", QString::fromLatin1(caso.texto)},
                   {":acentos", QString::fromLatin1(caso.texto).toUpper().replace(u'A', QChar(0xC1))}});
    }
    insere(QStringLiteral("Outro"));
    const auto ids = [&](const QString& sql, const exq::db::SqlParams& params) {
        QList<int> chaves;
        exq::db::Query q(db(), sql, params);
        while (q.next())
            chaves << q.value(0).toInt();
        return chaves;
    };
    const auto listadas = [](const Tela& tela) {
        QList<int> chaves;
        for (int linha = 0; linha < tela.qry()->rowCount(); ++linha)
            chaves << tela.qry()->value(linha, QStringLiteral("idTeste")).toInt();
        return chaves;
    };
    Tela t = abre(new TfrmCadTeste);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QString texto = QString::fromLatin1(caso.texto).toLower();
        const QList<int> esperadas =
            ids(QStringLiteral("SELECT idTeste AS id FROM tstCadastro WHERE fnFold(nmTeste) LIKE fnFold(:b)") +
                    db().dialect().likeEscape() + QStringLiteral(" ORDER BY nmTeste, idTeste LIMIT %1").arg(maximo),
                {{":b", exq::db::likeContains(texto)}});
        ASSERT_EQ(esperadas.size(), std::min(caso.linhas, maximo));
        t.localiza(texto);
        const bool emEtapas = caso.linhas > pagina;
        EXPECT_EQ(t.qry()->rowCount(), std::min(caso.linhas, pagina));
        EXPECT_EQ(t.qry()->RestantePendente(), emEtapas);
        EXPECT_EQ(t.sp->lblQtdResultado->text(), emEtapas ? QString() : QStringLiteral("Qtd.: %1").arg(caso.linhas));
        EXPECT_EQ(listadas(t), esperadas.mid(0, pagina));
        exq::test::EsperaContagens();
        EXPECT_FALSE(t.qry()->RestantePendente());
        EXPECT_EQ(listadas(t), esperadas);
        EXPECT_EQ(t.sp->lblQtdResultado->text(), QStringLiteral("Qtd.: %1").arg(caso.linhas));
        EXPECT_EQ(t.qry()->RecNo(), 0);
    }
    // A text too short for the index is compared on every row anyway: read in one step.
    t.localiza(QStringLiteral("l"));
    EXPECT_FALSE(t.qry()->RestantePendente());
    EXPECT_EQ(t.qry()->rowCount(), maximo);
    // A search run again before the rest came drops the older rest: its rows never reach the list.
    t.localiza(QStringLiteral("delta"));
    t.localiza(QStringLiteral("gama"));
    exq::test::EsperaContagens();
    EXPECT_EQ(t.qry()->rowCount(), pagina + 70);
}

// A list read in steps reads its rest on from the page's last row (its name and key): whole, it
// is the list read in one step, row for row, wherever the page ends: among rows without a name
// (which SQLite sorts first and PostgreSQL last), among equal names, on the last row with a
// name, or ordered by the key alone; and a result over the cap stops at the cap.
TEST_P(RegistryFrames, AListReadInStepsGoesOnAfterItsPageAsTheListInOneStep)
{
    struct Caso {
        const char* nome;
        int semNome; // rows without a name, inserted first
        int comNome; // named rows, `porNome` to a name
        int porNome;
        bool entremeados; // some named rows lose their name: rows without one among the others
        bool soPelaChave; // ordered by the key alone
    };
    const int pagina = TQueryLista::PrimeiraPagina;
    const int maximo = TQueryLista::LimiteMaximo;
    const Caso casos[] = {
        {"few rows without a name, then names", 30, 100, 4, true, false},
        {"most rows without a name", 80, 40, 3, true, false},
        {"one name on every row", 0, pagina + 70, pagina + 70, false, false},
        {"the page ends where the rows without a name end or begin", pagina, pagina, 2, false, false},
        {"over the cap, names repeated, some rows without", 200, maximo, 7, true, false},
        {"by the key alone", 40, 100, 5, true, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db().exec(QStringLiteral("DELETE FROM tstCadastro"));
        if (caso.semNome > 0)
            db().exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO tstCadastro (nmTeste) SELECT NULL FROM n")
                          .arg(caso.semNome - 1));
        // Names inserted out of their order, so that key order and name order differ.
        db().exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO tstCadastro (nmTeste) SELECT 'Nome ' || (5000 - i / %2) FROM n")
                      .arg(caso.comNome - 1)
                      .arg(caso.porNome));
        // Rows without a name between the named ones too.
        if (caso.entremeados)
            db().exec(QStringLiteral("UPDATE tstCadastro SET nmTeste = NULL WHERE idTeste % 11 = 0"));
        const QString ordem = caso.soPelaChave ? QStringLiteral("idTeste") : QStringLiteral("nmTeste, idTeste");
        QList<int> esperadas;
        exq::db::Query q(
            db(),
            QStringLiteral("SELECT idTeste FROM tstCadastro WHERE 1 = 1 ORDER BY %1 LIMIT %2").arg(ordem).arg(maximo));
        while (q.next())
            esperadas << q.value(0).toInt();

        // Read whole at once, or as the window's events read it: a slice a turn, each going on
        // from the last row read.
        for (const bool emFatias : {false, true}) {
            SCOPED_TRACE(emFatias ? "in slices" : "at once");
            TQueryLista lista;
            lista.Add(QStringLiteral("SELECT idTeste, nmTeste"));
            lista.Add(QStringLiteral("FROM tstCadastro T"));
            lista.Add(QStringLiteral("WHERE 1 = 1"));
            lista.OrdenaEmEtapas(caso.soPelaChave ? QString() : QStringLiteral("T.nmTeste"),
                                 QStringLiteral("T.idTeste"));
            lista.Open();
            ASSERT_EQ(lista.RestantePendente(), esperadas.size() > pagina);
            if (emFatias) {
                for (int voltas = 0; lista.RestantePendente() && voltas < 100; ++voltas) {
                    const int antes = lista.rowCount();
                    QCoreApplication::processEvents();
                    EXPECT_LE(lista.rowCount() - antes, TQueryLista::FatiaDoRestante);
                }
                EXPECT_FALSE(lista.RestantePendente());
            } else {
                lista.LerRestante();
            }
            QList<int> listadas;
            for (int linha = 0; linha < lista.rowCount(); ++linha)
                listadas << lista.value(linha, QStringLiteral("idTeste")).toInt();
            EXPECT_EQ(listadas, esperadas);
            EXPECT_EQ(lista.RecordCount(), caso.semNome + caso.comNome);
        }
    }
}

// A list whose rest skips the rows read with OFFSET (no order to go on from) reads its slices
// each past every row read before it: whole, the list read in one step, up to the cap.
TEST_P(RegistryFrames, AListWhoseRestSkipsItsRowsReadsEachSliceAfterTheRowsBeforeIt)
{
    const int maximo = TQueryLista::LimiteMaximo;
    db().exec(QStringLiteral("DELETE FROM tstCadastro"));
    db().exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO tstCadastro (nmTeste) SELECT 'Nome ' || (5000 - i / 3) FROM n")
                  .arg(maximo + 20));
    QList<int> esperadas;
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idTeste FROM tstCadastro ORDER BY nmTeste, idTeste LIMIT %1").arg(maximo));
    while (q.next())
        esperadas << q.value(0).toInt();
    TQueryLista lista;
    lista.Add(QStringLiteral("SELECT idTeste, nmTeste FROM tstCadastro"));
    lista.Add(QStringLiteral("ORDER BY nmTeste, idTeste"));
    lista.EmEtapas();
    lista.Open();
    ASSERT_TRUE(lista.RestantePendente());
    for (int voltas = 0; lista.RestantePendente() && voltas < 100; ++voltas)
        QCoreApplication::processEvents();
    EXPECT_FALSE(lista.RestantePendente());
    QList<int> listadas;
    for (int linha = 0; linha < lista.rowCount(); ++linha)
        listadas << lista.value(linha, QStringLiteral("idTeste")).toInt();
    EXPECT_EQ(listadas, esperadas);
}

TEST_P(RegistryFrames, ASearchReachesTheGridInOneResetAndAFailedOneLeavesItEmpty)
{
    concedeTudo(descricaoTeste());
    for (const char* nome : {"Santa Bárbara", "Santa Cruz", "Outro"})
        insere(QString::fromUtf8(nome));
    auto* frm = new TfrmCadTesteQueFalha;
    Tela t = abre(frm);
    QTableView* grade = t.sp->dbg;
    const auto titulo = [&](int coluna) { return t.qry()->headerData(coluna, Qt::Horizontal).toString(); };
    t.localiza(QStringLiteral("santa"));
    ASSERT_EQ(t.qry()->rowCount(), 2);
    const int nome = t.qry()->columnOf(QStringLiteral("nmTeste"));
    const int chave = t.qry()->columnOf(QStringLiteral("idTeste"));
    ASSERT_GE(nome, 0);
    ASSERT_GE(chave, 0);
    const int largura = grade->columnWidth(nome);

    // Another search: one reset, the key still hidden, the caption and width as they were, the
    // grid on the first row.
    QSignalSpy resets(t.qry(), &QAbstractItemModel::modelReset);
    t.localiza(QStringLiteral("cruz"));
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(t.qry()->rowCount(), 1);
    EXPECT_EQ(t.qry()->FieldByName(QStringLiteral("nmTeste")).toString(), QStringLiteral("Santa Cruz"));
    EXPECT_TRUE(grade->isColumnHidden(chave));
    EXPECT_FALSE(grade->isColumnHidden(nome));
    EXPECT_EQ(titulo(nome), QStringLiteral("Nome"));
    EXPECT_EQ(grade->columnWidth(nome), largura);
    EXPECT_EQ(grade->currentIndex().row(), 0);
    EXPECT_EQ(t.sp->lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));

    // A list whose statement fails, or cannot be written, shows none of the rows before it.
    for (const auto falha : {TfrmCadTesteQueFalha::Falha::AoExecutar, TfrmCadTesteQueFalha::Falha::AoEscrever}) {
        SCOPED_TRACE(static_cast<int>(falha));
        t.localiza(QStringLiteral("santa"));
        ASSERT_EQ(t.qry()->rowCount(), 2);
        frm->falha = falha;
        EXPECT_THROW(t.localiza(QStringLiteral("cruz")), exq::db::DbError);
        EXPECT_EQ(t.qry()->rowCount(), 0);
        EXPECT_FALSE(t.qry()->Active());
        EXPECT_EQ(t.op(), TOperacao::b);
        frm->falha = TfrmCadTesteQueFalha::Falha::Nenhuma;
    }

    // The next search lists again under the same columns.
    t.localiza(QStringLiteral("cruz"));
    ASSERT_EQ(t.qry()->rowCount(), 1);
    EXPECT_TRUE(grade->isColumnHidden(chave));
    EXPECT_EQ(titulo(nome), QStringLiteral("Nome"));
}

TEST_P(RegistryFrames, SearchesOfEachKind)
{
    db().exec(QStringLiteral("INSERT INTO TbgProfissao (nmProfissao, flAposentado) VALUES ('Pedreiro', 1), "
                             "('Padeiro', 0)"));
    db().exec(QStringLiteral("INSERT INTO TbgParentesco (dsParentesco, flExigeDocumentos) VALUES ('FILHO', 1), "
                             "('PRIMO', 0)"));
    db().exec(QStringLiteral("INSERT INTO funBanco (nmBanco) VALUES ('BANCO DO BRASIL'), ('NOVO BANCO')"));
    Tela profissao = abre(QStringLiteral("TfrmCadProfissao"));
    profissao.localiza(QStringLiteral(" 1 "), 1);
    ASSERT_EQ(profissao.qry()->rowCount(), 1);
    EXPECT_EQ(profissao.qry()->FieldByName(QStringLiteral("nmProfissao")).toString(), QStringLiteral("Pedreiro"));
    profissao.localiza(QStringLiteral("sim"), 1); // not a number: refused, nothing runs
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Informe um número para pesquisar por \"Aposentado (1 = SIM)\"."));
    EXPECT_EQ(profissao.qry()->rowCount(), 1);

    Tela parentesco = abre(QStringLiteral("TfrmCadParentesco"));
    parentesco.localiza(QStringLiteral("sim"), 1);
    EXPECT_EQ(parentesco.qry()->rowCount(), 1);
    parentesco.localiza(QStringLiteral("Não"), 1);
    EXPECT_EQ(parentesco.qry()->rowCount(), 1);
    parentesco.localiza(QStringLiteral("talvez"), 1);
    EXPECT_EQ(parentesco.qry()->rowCount(), 2);

    Tela banco = abre(QStringLiteral("TfrmCadBanco"));
    banco.localiza(QStringLiteral("ban"));
    ASSERT_EQ(banco.qry()->rowCount(), 1);
    EXPECT_EQ(banco.qry()->FieldByName(QStringLiteral("nmBanco")).toString(), QStringLiteral("BANCO DO BRASIL"));
}

TEST_P(RegistryFrames, LookupHandsBackOnlyAChosenOrSavedKey)
{
    concedeTudo(descricaoTeste());
    Tela vazia = abre(new TfrmCadTeste, true, false);
    Local->Coringa = QStringLiteral("nada");
    vazia.ok(); // OK on an empty list does nothing
    EXPECT_EQ(Local->Coringa, QStringLiteral("nada"));
    EXPECT_EQ(vazia.frm->result(), 0);

    // A refused insert hands nothing back.
    vazia.inclui();
    vazia.digitaNome(QStringLiteral("Recusado"));
    Falhas::recusa = true;
    vazia.grava();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Tentativa de Inserir falhou!")});
    EXPECT_EQ(Local->Coringa, QStringLiteral("nada"));
    EXPECT_EQ(vazia.frm->result(), 0);

    // A successful insert hands the new key back at once.
    Falhas::recusa = false;
    vazia.inclui();
    vazia.digitaNome(QStringLiteral("Aceito"));
    vazia.grava();
    const int novo = db().scalar(QStringLiteral("SELECT idTeste FROM tstCadastro WHERE nmTeste = 'Aceito'")).toInt();
    EXPECT_EQ(Local->Coringa, QString::number(novo));
    EXPECT_EQ(vazia.frm->result(), mrOk);

    insere(QStringLiteral("Zeta"));
    Tela escolha = abre(new TfrmCadTeste, true, false);
    escolha.sp->dbg->setCurrentIndex(escolha.qry()->index(1, 0));
    escolha.sp->dbgDblClick();
    EXPECT_EQ(Local->Coringa,
              db().scalar(QStringLiteral("SELECT idTeste FROM tstCadastro WHERE nmTeste = 'Zeta'")).toString());
    EXPECT_EQ(escolha.frm->result(), mrOk);
}

// What a screen writes after its record runs only after a successful save, and the record
// and that writing are one transaction.
TEST_P(RegistryFrames, AposGravarFollowsOnlyASaveAndSharesItsTransaction)
{
    concedeTudo(descricaoTeste());
    auto* frm = new TfrmCadTesteComDetalhe;
    Tela t = abre(frm);

    t.inclui();
    t.digitaNome(QStringLiteral("Recusado"));
    Falhas::recusa = true;
    t.grava();
    EXPECT_EQ(frm->aposGravar, 0);
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 0);

    exq::test::resetDialogs();
    Falhas::recusa = false;
    frm->falhaDepoisDeGravar = true;
    t.inclui();
    t.digitaNome(QStringLiteral("Metade"));
    t.grava();
    EXPECT_EQ(frm->aposGravar, 1);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Aconteceu um erro ao tentar gravar: \n\ndetalhe recusado"));
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 0) << "the record went back with its detail";
    EXPECT_EQ(DM->ADOConnection1.transactionDepth(), 0);

    frm->falhaDepoisDeGravar = false;
    t.cancela();
    t.inclui();
    t.digitaNome(QStringLiteral("Inteiro"));
    t.grava();
    EXPECT_EQ(frm->aposGravar, 2);
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 2);
}

TEST_P(RegistryFrames, RefusedAndFailingProceduresAreReportedAsFailures)
{
    concedeTudo(descricaoTeste());
    insere(QStringLiteral("Existente"));
    Tela t = abre(new TfrmCadTeste);
    const int existente = t.chave() == 0 ? t.qry()->FieldByName(QStringLiteral("idTeste")).toInt() : t.chave();

    t.altera();
    t.digitaNome(QStringLiteral("Mudado"));
    Falhas::recusa = true;
    t.grava();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Tentativa de Alterar falhou!")});
    // The edit goes on with what was typed, so that the user can mend it and save again.
    EXPECT_EQ(t.op(), TOperacao::u);
    EXPECT_EQ(static_cast<QLineEdit*>(t.cadastro->controleNome())->text(), QStringLiteral("Mudado"));

    exq::test::resetDialogs();
    Falhas::recusa = false;
    Falhas::erro = true;
    t.grava();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Aconteceu um erro ao tentar gravar: \n\nfalha simulada"));
    EXPECT_EQ(t.op(), TOperacao::u); // the screen stays as it was

    exq::test::resetDialogs();
    t.cancela();
    Falhas::erro = false;
    Falhas::recusa = true;
    dialogs().answers.enqueue(mrYes);
    t.exclui();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Tentativa de Excluir falhou!")});
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 1);

    Falhas::recusa = false;
    Falhas::erro = true;
    dialogs().answers.enqueue(mrYes);
    EXPECT_THROW(t.exclui(), exq::db::DbError);
    EXPECT_EQ(t.op(), TOperacao::b);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmTeste FROM tstCadastro WHERE idTeste = :k"), {{":k", existente}})
                  .toString(),
              QStringLiteral("Existente"));
}

TEST_P(RegistryFrames, NoToTheDeleteQuestionKeepsTheRecord)
{
    concedeTudo(descricaoTeste());
    insere(QStringLiteral("Fica"));
    Tela t = abre(new TfrmCadTeste);
    dialogs().answers.enqueue(mrNo);
    t.exclui();
    EXPECT_EQ(dialogs().shown.first().text, QStringLiteral("Deseja realmente excluir este cadastro?"));
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 1);
    EXPECT_EQ(t.op(), TOperacao::b);
    EXPECT_EQ(t.pgc()->currentWidget(), t.pgc()->widget(0));
    EXPECT_FALSE(t.dados()->isEnabled());
}

TEST_P(RegistryFrames, CancelAndTheRegistrySpecificChecks)
{
    exq::test::EntraComoPrimeiroAdministrador(db());
    Tela causa = abre(QStringLiteral("TfrmCadCausaMorte"));
    causa.inclui();
    EXPECT_TRUE(static_cast<QCheckBox*>(causa.cadastro->controle(QStringLiteral("flNatural")))->isChecked());
    causa.digitaNome(QStringLiteral("   "));
    causa.grava();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Informe a Causa Morte")});
    EXPECT_EQ(causa.op(), TOperacao::i);
    causa.cancela();
    EXPECT_EQ(causa.op(), TOperacao::b);
    EXPECT_FALSE(causa.dados()->isEnabled());
    EXPECT_EQ(conta(QStringLiteral("FunCausaMorte")), 0);

    exq::test::resetDialogs();
    const int formas = conta(QStringLiteral("tbgFormaPagamento")); // a new database holds the cash method
    Tela forma = abre(QStringLiteral("TfrmCadFormaPagamento"));
    forma.inclui();
    forma.grava(); // blank name first
    static_cast<QLineEdit*>(forma.cadastro->controleNome())->setText(QStringLiteral("PIX"));
    forma.grava(); // Inclui cleared the instalments to 0
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("Informe o Nome da Forma de Pagamento."),
                           QStringLiteral("A quantidade máxima de parcelas não pode ser menor que 1.")}));
    EXPECT_EQ(conta(QStringLiteral("tbgFormaPagamento")), formas);
    // The list's flags read "Sim" or "Não", never the stored 1 or 0.
    forma.cancela();
    db().exec(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flExigeCPF, qtMaximaDeParcelas) "
                             "VALUES ('CREDIARIO', 1, 3)"));
    forma.localiza(QStringLiteral("CREDIARIO"));
    ASSERT_EQ(forma.qry()->rowCount(), 1);
    const int exigeCpf = forma.qry()->columnOf(QStringLiteral("flExigeCPF"));
    ASSERT_GE(exigeCpf, 0);
    EXPECT_EQ(forma.qry()->index(0, exigeCpf).data().toString(), QStringLiteral("Sim"));
    db().exec(QStringLiteral("UPDATE tbgFormaPagamento SET flExigeCPF = 0 WHERE nmFormaPagamento = 'CREDIARIO'"));
    forma.localiza(QStringLiteral("CREDIARIO"));
    EXPECT_EQ(forma.qry()->index(0, exigeCpf).data().toString(), QStringLiteral("Não"));

    exq::test::resetDialogs();
    Tela banco = abre(QStringLiteral("TfrmCadBanco"));
    banco.inclui();
    banco.digitaNome(QStringLiteral("Itau"));
    banco.grava();
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT cdCodigo FROM funBanco")).isNull()); // blank code stored as Null
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmBanco FROM funBanco")).toString(), QStringLiteral("ITAU"));
}

// The retirement types keep their whole list on screen after a save and after a delete.
TEST_P(RegistryFrames, RetirementTypesListEveryRowAfterASave)
{
    exq::test::EntraComoPrimeiroAdministrador(db());
    db().exec(QStringLiteral("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES ('IDADE'), ('INVALIDEZ')"));
    Tela t = abre(QStringLiteral("TfrmCadTipoAposentadoria"));
    ASSERT_EQ(t.qry()->rowCount(), 2);
    t.inclui();
    t.digitaNome(QStringLiteral("TEMPO DE CONTRIBUIÇÃO"));
    t.grava();
    ASSERT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(t.qry()->rowCount(), 3);
    t.altera();
    t.digitaNome(QStringLiteral("ESPECIAL"));
    t.grava();
    EXPECT_EQ(t.qry()->rowCount(), 3);
    dialogs().answers.enqueue(mrYes);
    t.exclui();
    EXPECT_EQ(conta(QStringLiteral("tbgTipoAposentadoria")), 2);
    EXPECT_EQ(t.qry()->rowCount(), 2);
}

TEST_P(RegistryFrames, DuplicateNamesIgnoreCaseAndAccentsButNotTheEditedRecord)
{
    db().exec(QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('SOLTEIRO'), ('Viuvo'), ('Casado')"));
    exq::test::EntraComoPrimeiroAdministrador(db());
    Tela t = abre(QStringLiteral("TfrmCadEstadoCivil"));

    t.inclui();
    t.digitaNome(QStringLiteral("Sóltéiro"));
    t.grava();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(
        QStringLiteral("Não é permitido incluir este Estado Cívil pois já existe um Estado Cívil com este nome.\n\n")));
    EXPECT_EQ(conta(QStringLiteral("TbgEstadoCivil")), 3);
    t.cancela();

    // Accent-only correction of the record itself is saved.
    t.localiza(QStringLiteral("viuvo"));
    ASSERT_EQ(t.qry()->rowCount(), 1);
    exq::test::resetDialogs();
    t.altera();
    t.digitaNome(QStringLiteral("Viúvo"));
    t.grava();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM TbgEstadoCivil WHERE dsEstadoCivil = 'Viúvo'")).toInt(),
              1);

    // Renaming to another record's name is refused with the "alterar" message.
    t.altera();
    t.digitaNome(QStringLiteral("casado"));
    t.grava();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Não é permitido alterar este Estado Cívil")));
    EXPECT_TRUE(dialogs().lastMessage().endsWith(QStringLiteral("ao invés de alterar.")));
}

TEST_P(RegistryFrames, SearchDuringAnInsertEndsItInBrowseState)
{
    concedeTudo(descricaoTeste());
    insere(QStringLiteral("Um"));
    Tela t = abre(new TfrmCadTeste);
    t.inclui();
    t.localiza(QStringLiteral("Um"));
    EXPECT_EQ(t.op(), TOperacao::b);
    exq::test::resetDialogs();
    t.grava(); // nothing is saved in browse state
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 1);
}

TEST_P(RegistryFrames, LaterFrameRunsProceduresInTheScreenHooks)
{
    Tela t = abre(QStringLiteral("TfrmCadTipoAjudaDeCusto"));
    t.inclui();
    t.digitaNome(QStringLiteral("Combustível"));
    t.grava();
    ASSERT_EQ(t.qry()->rowCount(), 1);
    EXPECT_GT(t.chave(), 0);
    t.inclui();
    t.localiza(QStringLiteral("comb")); // a search ends the insert and resets the toolbar
    EXPECT_EQ(t.op(), TOperacao::b);
    EXPECT_TRUE(t.botao("tbtInclui")->isEnabled());
    EXPECT_FALSE(t.botao("tbtGrava")->isEnabled());
}

// A refused save says why when the procedure does, and keeps the insert or the edit with what
// was typed and nothing stored; saved again once mended, it goes through.
TEST_P(RegistryFrames, RefusedSaveKeepsTheEditAndSaysWhy)
{
    concedeTudo(descricaoTeste());
    Tela t = abre(new TfrmCadTeste);
    t.inclui();
    t.digitaNome(QStringLiteral("Novo"));
    Falhas::recusa = true;
    Falhas::motivo = QStringLiteral("O campo \"Nome\" é obrigatório.");
    t.grava();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Tentativa de Inserir falhou!\n\nO campo \"Nome\" é obrigatório.")});
    EXPECT_EQ(t.op(), TOperacao::i);
    EXPECT_TRUE(t.dados()->isEnabled());
    EXPECT_EQ(static_cast<QLineEdit*>(t.cadastro->controleNome())->text(), QStringLiteral("Novo"));
    EXPECT_TRUE(t.botao("tbtGrava")->isEnabled());
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 0);
    EXPECT_EQ(DM->ADOConnection1.transactionDepth(), 0);

    Falhas::recusa = false;
    t.grava();
    EXPECT_EQ(t.op(), TOperacao::b);
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 1);
    EXPECT_EQ(t.qry()->rowCount(), 1);
}

// Esc in the middle of an insert or an edit asks before the screen closes; at rest it closes
// at once. Cancelling shows the stored record again, or nothing on an empty list.
TEST_P(RegistryFrames, EscMidEditAsksAndCancelShowsTheStoredRecord)
{
    concedeTudo(descricaoTeste());
    {
        Tela vazia = abre(new TfrmCadTeste);
        vazia.inclui();
        vazia.digitaNome(QStringLiteral("Descartado"));
        vazia.cancela();
        EXPECT_TRUE(static_cast<QLineEdit*>(vazia.cadastro->controleNome())->text().isEmpty());
    }
    insere(QStringLiteral("Guardado"));
    Tela t = abre(new TfrmCadTeste);
    auto* nome = static_cast<QLineEdit*>(t.cadastro->controleNome());
    t.altera();
    t.digitaNome(QStringLiteral("Rascunho"));
    dialogs().answers.enqueue(mrNo);
    QTest::keyClick(nome, Qt::Key_Escape);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, QStringLiteral("question"));
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Deseja cancelar as alterações?"));
    EXPECT_TRUE(t.frm->isVisible());
    EXPECT_EQ(t.op(), TOperacao::u);
    EXPECT_EQ(nome->text(), QStringLiteral("Rascunho"));

    t.cancela();
    EXPECT_EQ(nome->text(), QStringLiteral("Guardado"));
    EXPECT_FALSE(t.dados()->isEnabled());

    exq::test::resetDialogs();
    t.inclui();
    t.digitaNome(QStringLiteral("Outro"));
    dialogs().answers.enqueue(mrYes);
    QTest::keyClick(nome, Qt::Key_Escape);
    EXPECT_FALSE(t.frm->isVisible());
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 1);

    exq::test::resetDialogs();
    Tela repouso = abre(new TfrmCadTeste);
    QTest::keyClick(repouso.busca(), Qt::Key_Escape);
    EXPECT_FALSE(repouso.frm->isVisible());
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

// Maximising, restoring and minimising a screen in the middle of an insert do not open it
// again: what was typed stays.
TEST_P(RegistryFrames, MaximiseAndRestoreMidEditKeepTheEdit)
{
    concedeTudo(descricaoTeste());
    insere(QStringLiteral("Existente"));
    QMdiArea area;
    auto* frm = new TfrmCadTeste;
    QMdiSubWindow* janela = abreNaArea(area, frm);
    Tela t;
    t.sp = frm;
    t.cadastro = &frm->cadastro;
    t.inclui();
    t.digitaNome(QStringLiteral("Digitado"));
    janela->showMaximized();
    janela->showNormal();
    janela->showMinimized();
    janela->showNormal();
    EXPECT_EQ(t.op(), TOperacao::i);
    EXPECT_EQ(t.pgc()->currentWidget(), t.dados());
    EXPECT_EQ(static_cast<QLineEdit*>(t.cadastro->controleNome())->text(), QStringLiteral("Digitado"));
    t.grava();
    EXPECT_EQ(conta(QStringLiteral("tstCadastro")), 2);
    t.frm.release(); // the area owns the screen
}

// Ctrl+Tab and Ctrl+Shift+Tab move between the tabs, also inside the MDI area, which otherwise
// takes those keys to switch windows.
TEST_P(RegistryFrames, CtrlTabMovesBetweenTabs)
{
    concedeTudo(descricaoTeste());
    insere(QStringLiteral("Um"));
    QMdiArea area;
    auto* frm = new TfrmCadTeste;
    abreNaArea(area, frm);
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(area.subWindowList().constFirst());
    frm->dbg->setFocus();
    QTest::keyClick(frm->dbg, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsDados);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frm, Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsLista);
}

EXQ_INSTANTIATE_DB_TEST(RegistryFrames);

} // namespace
