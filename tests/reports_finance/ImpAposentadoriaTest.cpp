// The retirement lead lists on both engines, the server's clock pinned: the death-pension list
// (a deceased without retirement type never listed, the requester's phones, an order without
// contract) and the age list (ages as bounds on the birth date around a birthday, retired
// professions, professions and statuses, a person holder of one contract and dependant of
// another), each to PDF.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpAposentadoria.h"
#include "reports_finance/screens/ufrmImpClienteAposentadoriaIdade.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

class AposentadoriaFixture : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2025, 5, 20), QTime(9, 0));
        db().pinClock(Local->dtServidor);
        centro = insere("INSERT INTO tbgFilial (nmFilial) VALUES ('CENTRO')", "tbgFilial", "idFilial");
        oeste = insere("INSERT INTO tbgFilial (nmFilial) VALUES ('NORTE D''OESTE')", "tbgFilial", "idFilial");
        invalidez = insere("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES ('INVALIDEZ')",
                           "tbgTipoAposentadoria", "idTipoAposentadoria");
        insere("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES ('IDADE')", "tbgTipoAposentadoria",
               "idTipoAposentadoria");
        pedreiro = insere("INSERT INTO TbgProfissao (nmProfissao, flAposentado) VALUES ('PEDREIRO', 0)", "TbgProfissao",
                          "idProfissao");
        aposentado = insere("INSERT INTO TbgProfissao (nmProfissao, flAposentado) VALUES ('APOSENTADO', 1)",
                            "TbgProfissao", "idProfissao");
        const int regiao = db().scalar(QStringLiteral("SELECT MIN(idRegiao) FROM tbgRegiao")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) VALUES ('GO', 'GOIÁS', :r)"),
                  {{":r", regiao}});
        const int estado = db().scalar(QStringLiteral("SELECT MAX(idEstado) FROM tbgEstado")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('GOIÂNIA', :e)"),
                  {{":e", estado}});
        cidade = db().scalar(QStringLiteral("SELECT MAX(idCidade) FROM tbgCidade")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('SETOR D''OESTE', :c)"),
                  {{":c", cidade}});
        const int bairro = db().scalar(QStringLiteral("SELECT MAX(idBairro) FROM tbgBairro")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro) VALUES ('RUA DAS FLORES', :b)"),
                  {{":b", bairro}});
        rua = db().scalar(QStringLiteral("SELECT MAX(idLogradouro) FROM tbgLogradouro")).toInt();
        db().exec(QStringLiteral("INSERT INTO cntStatus (idStatus, nmStatus) VALUES (901, 'ATIVO TESTE'), "
                                 "(902, 'CANCELADO TESTE')"));
    }

    int insere(const char* sql, const char* tabela, const char* chave, const exq::db::SqlParams& p = {})
    {
        db().exec(QString::fromUtf8(sql), p);
        return db()
            .scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(chave), QLatin1String(tabela)))
            .toInt();
    }

    int pessoa(const QString& nome, const QVariant& nascimento, const QVariant& profissao = {},
               const QVariant& aposentadoria = {}, const QVariant& fone = {}, const QVariant& sms = {})
    {
        db().exec(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones, cdFoneSMS) "
                                 "VALUES (:n, 1, :f, :s)"),
                  {{":n", nome}, {":f", fone}, {":s", sms}});
        const int id = db().scalar(QStringLiteral("SELECT MAX(idPessoa) FROM tbgPessoa")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, dtNascimento, idProfissao, "
                                 "idTipoAposentadoria) VALUES (:id, :d, :p, :a)"),
                  {{":id", id}, {":d", nascimento}, {":p", profissao}, {":a", aposentadoria}});
        return id;
    }

    int contrato(const char* codigo, int titular, int status = 901)
    {
        db().exec(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa, idFilial, idStatus, "
                                 "idLogradouroReside, nnEnderecoCobra) VALUES (:c, :p, :f, :s, :r, '12')"),
                  {{":c", QString::fromLatin1(codigo)}, {":p", titular}, {":f", centro}, {":s", status}, {":r", rua}});
        return db().scalar(QStringLiteral("SELECT MAX(idContrato) FROM cntContrato")).toInt();
    }

    void dependente(int idContrato, int idPessoa)
    {
        db().exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, idLogradouroReside) "
                                 "VALUES (:c, :p, :r)"),
                  {{":c", idContrato}, {":p", idPessoa}, {":r", rua}});
    }

    QStringList linhas(const exq::reports::ComandoSql& c, const QStringList& colunas)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            QStringList v;
            for (const QString& coluna : colunas)
                v << q.value(coluna).toString();
            saida << v.join(QStringLiteral(" | "));
        }
        return saida;
    }

    int centro = 0, oeste = 0, invalidez = 0, pedreiro = 0, aposentado = 0, cidade = 0, rua = 0;
};

class ImpAposentadoria : public AposentadoriaFixture {
protected:
    void SetUp() override
    {
        AposentadoriaFixture::SetUp();
        if (IsSkipped())
            return;
        const int jose =
            pessoa(QStringLiteral("JOSÉ D'ÁVILA"), QDate(1940, 1, 1), {}, invalidez, QStringLiteral("6232223344"));
        const int semTipo = pessoa(QStringLiteral("SEM TIPO"), QDate(1940, 1, 1));
        const int ana = pessoa(QStringLiteral("ANA"), QDate(1945, 1, 1), {}, invalidez);
        const int filhoSms = pessoa(QStringLiteral("FILHO SMS"), {}, {}, {}, {}, QStringLiteral("62999998888"));
        const int filhoSemFone = pessoa(QStringLiteral("FILHO SEM FONE"), {});
        const int c = contrato("C-1", jose);
        ordem(1001, QDateTime(QDate(2025, 5, 2), QTime(10, 0)), jose, filhoSms, oeste, c);
        ordem(1002, QDateTime(QDate(2025, 5, 3), QTime(10, 0)), semTipo, filhoSms, oeste, 0);
        ordem(1003, QDateTime(QDate(2025, 5, 31), QTime(23, 0)), ana, filhoSemFone, centro, 0);
        ordem(1004, QDateTime(QDate(2025, 6, 1), QTime(0, 0)), ana, filhoSemFone, centro, 0);
        tela = std::make_unique<TfrmImpAposentadoria>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        AposentadoriaFixture::TearDown();
    }
    void ordem(int cd, const QDateTime& quando, int falecido, int solicitante, int destino, int idContrato)
    {
        db().exec(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaFalecida, idPessoaSolicitante, "
                                 "idFilialCadastro, idFilialDestino, idContrato) VALUES (:cd, :dt, 1, :f, :s, :d, :d, "
                                 ":c)"),
                  {{":cd", cd},
                   {":dt", quando},
                   {":f", falecido},
                   {":s", solicitante},
                   {":d", destino},
                   {":c", idContrato ? QVariant(idContrato) : QVariant()}});
    }
    QStringList ordens() { return linhas(tela->MontaRelatorio(), {QStringLiteral("cdOS")}); }

    std::unique_ptr<TfrmImpAposentadoria> tela;
};

TEST_P(ImpAposentadoria, ListsTheOrdersOfDeceasedWithARetirementType)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório por Tipo de Aposentadoria"));
    // The server's month, its last day whole.
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/05/2025"));
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("31/05/2025"));
    EXPECT_EQ(linhas(tela->MontaRelatorio(),
                     {QStringLiteral("cdOS"), QStringLiteral("nmFilial"), QStringLiteral("cdContrato"),
                      QStringLiteral("nmPessoa"), QStringLiteral("nmTipoAposentadoria"), QStringLiteral("solicitante"),
                      QStringLiteral("ContatoSolic")}),
              (QStringList{QStringLiteral("1003 | CENTRO |  | ANA | INVALIDEZ | FILHO SEM FONE |    "),
                           QStringLiteral("1001 | NORTE D'OESTE | C-1 | JOSÉ D'ÁVILA | INVALIDEZ | FILHO SMS |    "
                                          "62999998888")}));
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList esperadas;
    };
    const Caso casos[] = {
        // An SMS number alone keeps the row; the deceased's own phone does not count.
        {"requesters with a phone", [&] { tela->chkFiltroTelefone->setChecked(true); }, {"1001"}},
        {"a branch",
         [&] { tela->cbbFilial->setCurrentIndex(tela->cbbFilial->findText(QStringLiteral("CENTRO"))); },
         {"1003"}},
        {"another type",
         [&] { tela->cbbAposentadoria->setCurrentIndex(tela->cbbAposentadoria->findText("IDADE")); },
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        QStringList esperadas;
        for (const QString& e : caso.esperadas)
            esperadas << e;
        EXPECT_EQ(ordens(), esperadas);
        tela->chkFiltroTelefone->setChecked(false);
        tela->cbbFilial->setCurrentIndex(0);
        tela->cbbAposentadoria->setCurrentIndex(0);
    }
}

TEST_P(ImpAposentadoria, ARunPrintsTheListAndRefusesAnEmptyDate)
{
    tela->EdtDtFim->setTexto(QString());
    {
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Data final inválida.")});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(previas.abertas, 0);
    }
    exq::test::resetDialogs();
    tela->EdtDtFim->setTexto(QStringLiteral("31/05/2025"));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("aposentadoria.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("Relatório por Tipo de Aposentadoria"), QStringLiteral("Período: de 01/05/2025 a 31/05/2025"),
          QStringLiteral("Filial: -- TODAS AS FILIAIS --"), QStringLiteral("Aposentadoria: -- TODOS OS TIPOS --"),
          QStringLiteral("JOSÉ D'ÁVILA"), QStringLiteral("NORTE D'OESTE"), QStringLiteral("62999998888")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("SEM TIPO")));
}

EXQ_INSTANTIATE_DB_TEST(ImpAposentadoria);

class ImpAposentadoriaIdade : public AposentadoriaFixture {
protected:
    void SetUp() override
    {
        AposentadoriaFixture::SetUp();
        if (IsSkipped())
            return;
        // 65 on 20/05/2025 (today), 64 the day before.
        const int maria =
            pessoa(QStringLiteral("MARIA D'ÁGUA"), QDate(1960, 5, 20), pedreiro, {}, QStringLiteral("6232223344"));
        const int joao = pessoa(QStringLiteral("JOÃO"), QDate(1960, 5, 21), pedreiro);
        const int velho = pessoa(QStringLiteral("VELHO APOSENTADO"), QDate(1940, 1, 1), aposentado);
        const int crianca = pessoa(QStringLiteral("CRIANÇA"), QDate(2025, 1, 1), pedreiro);
        const int c1 = contrato("C-1", maria);
        const int c2 = contrato("C-2", velho, 902);
        contrato("C-3", crianca);
        dependente(c1, joao);
        // Maria is also a dependant of C-2.
        dependente(c2, maria);
        tela = std::make_unique<TfrmImpListaClienteAposentadoriaIdade>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        AposentadoriaFixture::TearDown();
    }
    QStringList pessoas()
    {
        tela->ColetaFiltros();
        return linhas(tela->MontaRelatorio(), {QStringLiteral("nmPessoa"), QStringLiteral("Tipo"),
                                               QStringLiteral("cdContrato"), QStringLiteral("Idade")});
    }
    static void marca(exq::CheckList* lista, const QStringList& textos)
    {
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }

    std::unique_ptr<TfrmImpListaClienteAposentadoriaIdade> tela;
};

TEST_P(ImpAposentadoriaIdade, AgesAreBoundsOnTheBirthDate)
{
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/01/1900"));
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("20/05/2025"));
    EXPECT_TRUE(tela->chbRemoveAposentados->isChecked());
    const QString criancaT = QStringLiteral("CRIANÇA | Titular | C-3 | 0");
    const QString joaoD = QStringLiteral("JOÃO | Dependente | C-1 | 64");
    const QString mariaT = QStringLiteral("MARIA D'ÁGUA | Titular | C-1 | 65");
    const QString mariaD = QStringLiteral("MARIA D'ÁGUA | Dependente | C-2 | 65");
    struct Caso {
        const char* nome;
        int inicial, final_;
        QStringList esperadas;
    };
    const Caso casos[] = {
        {"ages 0 and 0: no age condition; a holder and a dependant apart", 0, 0, {criancaT, joaoD, mariaD, mariaT}},
        {"only the final age", 0, 64, {criancaT, joaoD}},
        {"65 from the birthday on", 65, 0, {mariaD, mariaT}},
        {"64 up to the birthday's eve", 64, 64, {joaoD}},
        {"65 to 65", 65, 65, {mariaD, mariaT}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        tela->EdtIdadeIni->setValor(caso.inicial);
        tela->EdtIdadeFim->setValor(caso.final_);
        QStringList obtidas = pessoas();
        QStringList esperadas = caso.esperadas;
        obtidas.sort();
        esperadas.sort();
        EXPECT_EQ(obtidas, esperadas);
    }
}

TEST_P(ImpAposentadoriaIdade, RetiredProfessionsProfessionsAndStatuses)
{
    const auto nomes = [&] {
        QStringList n;
        for (const QString& l : pessoas())
            if (!n.contains(l.section(QStringLiteral(" | "), 0, 0)))
                n << l.section(QStringLiteral(" | "), 0, 0);
        n.sort();
        return n;
    };
    tela->chbRemoveAposentados->setChecked(false);
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("CRIANÇA"), QStringLiteral("JOÃO"), QStringLiteral("MARIA D'ÁGUA"),
                                    QStringLiteral("VELHO APOSENTADO")}));
    marca(tela->chklstProfissao, {QStringLiteral("APOSENTADO")});
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("VELHO APOSENTADO")});
    tela->chbMarcarDesmarcar->setChecked(true);
    EXPECT_EQ(nomes().size(), 4);
    tela->chbMarcarDesmarcar->setChecked(false);
    marca(tela->clbStatus, {QStringLiteral("CANCELADO TESTE")});
    // C-2's holder and its dependant.
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("MARIA D'ÁGUA"), QStringLiteral("VELHO APOSENTADO")}));
    tela->chbTodosStatus->setChecked(true);
    EXPECT_EQ(nomes().size(), 4);
    tela->chbTodosStatus->setChecked(false);
    tela->chkFiltroTelefone->setChecked(true);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("MARIA D'ÁGUA")});
}

TEST_P(ImpAposentadoriaIdade, ARunPrintsThePersonsWithTheirAgesAndAddress)
{
    FechaPrevias previas;
    tela->btnVisualizarClick();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("idade.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("Aposentadoria Clientes por Idade"), QStringLiteral("Nascidos: de 01/01/1900 a 20/05/2025"),
          QStringLiteral("Filial: -- TODAS AS FILIAIS --"), QStringLiteral("MARIA D'ÁGUA"),
          QStringLiteral("20/05/1960"), QStringLiteral("Dependente"), QStringLiteral("SETOR D'OESTE"),
          QStringLiteral("RUA DAS FLORES, 12")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(ImpAposentadoriaIdade);

} // namespace
