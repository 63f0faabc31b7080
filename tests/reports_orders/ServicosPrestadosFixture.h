#pragma once

// The deceased list's world with what the services-rendered reports read besides, all in May
// 2020 (the deceased list's rows stay in February 2024):
// - branches in regionals LESTE (CENTRO, SUL, the deactivated provider DESATIVADA, under ADM
//   LESTE) and OESTE (NORTE, under ADM OESTE);
// - order 2001 of 09/05/2020 23:45, conventional, registered at CENTRO and received at SUL,
//   asked by "FILHO D'ELE", cemetery "CEMITÉRIO DA SAUDADE", cause "INFARTO"; its deceased
//   PEDRO (no religion) born 10/05/1950, died 09/05/2020 23:30, the day before his 70th
//   birthday; three services: TRASLADO by CENTRO in the GOL ABC1D23 executed by the ended
//   career of "CARLOS DA FOLHA", CORTEJO by NORTE executed by the typed "JOÃO DIGITADO" with
//   R$ 123,45 of allowance and the vehicle's times, TANATOPRAXIA by CENTRO with neither;
// - order 2002 of 10/05/2020 11:00, of a member, registered and received at NORTE, without
//   cemetery; its deceased without a birth date, died 09/05/2020 10:00; TANATOPRAXIA by CENTRO;
// - sale 3001 of 09/05/2020 14:00 without order, sold at SUL: TRASLADO by NORTE;
// - sale 3002 of 09/05/2020 05:00 of order 2001, sold at CENTRO: CORTEJO by CENTRO.
// CORTEJO is paid by the hour.
#include "tests/reports_orders/FalecidosFixture.h"

namespace exq::test {

class ServicosPrestadosFixture : public FalecidosFixture {
protected:
    void SetUp() override
    {
        FalecidosFixture::SetUp();
        if (IsSkipped())
            return;
        for (const char* nome : {"LESTE", "OESTE"}) {
            regional[QString::fromLatin1(nome)] = insere(
                QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n)"), {{":n", QString::fromLatin1(nome)}},
                QStringLiteral("tbgRegional"), QStringLiteral("idRegional"));
            adm[QString::fromLatin1(nome)] =
                insere(QStringLiteral(
                           "INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idRegional) VALUES (:n, :r)"),
                       {{":n", QStringLiteral("ADM ") + QString::fromLatin1(nome)},
                        {":r", regional[QString::fromLatin1(nome)]}},
                       QStringLiteral("tbgFilialAdministrativa"), QStringLiteral("idFilialAdministrativa"));
        }
        filial[QStringLiteral("DESATIVADA")] =
            insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flFilialPrestadoraServico, flDesativada) "
                                  "VALUES ('DESATIVADA', 1, 1)"),
                   {}, QStringLiteral("tbgFilial"), QStringLiteral("idFilial"));
        for (const auto& [nome, lugar] :
             {std::pair{"CENTRO", "LESTE"}, {"SUL", "LESTE"}, {"DESATIVADA", "LESTE"}, {"NORTE", "OESTE"}})
            db().exec(
                QStringLiteral("UPDATE tbgFilial SET idRegional = :r, idFilialAdministrativa = :a WHERE idFilial = :f"),
                {{":r", regional[QString::fromLatin1(lugar)]},
                 {":a", adm[QString::fromLatin1(lugar)]},
                 {":f", filial[QString::fromLatin1(nome)]}});
        db().exec(
            QStringLiteral("UPDATE funServicoPrestado SET flComissaoPorHora = 1 WHERE nmServicoPrestado = 'CORTEJO'"));

        // The payroll: an ended career.
        db().exec(QStringLiteral(
            "INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario) VALUES (71, 'CARLOS DA FOLHA')"));
        db().exec(
            QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, dtFim) VALUES (81, 71, :fim)"),
            {{":fim", QDate(2021, 1, 31)}});
        const int modelo = insere(QStringLiteral("INSERT INTO frtModelo (nmModelo) VALUES ('GOL')"), {},
                                  QStringLiteral("frtModelo"), QStringLiteral("idModelo"));
        const int veiculo = insere(QStringLiteral("INSERT INTO frtVeiculo (dsPlaca, idModelo) VALUES ('ABC1D23', :m)"),
                                   {{":m", modelo}}, QStringLiteral("frtVeiculo"), QStringLiteral("idVeiculo"));
        const int cemiterio =
            insere(QStringLiteral("INSERT INTO FunCemiterio (nmCemiterio) VALUES ('CEMITÉRIO DA SAUDADE')"), {},
                   QStringLiteral("FunCemiterio"), QStringLiteral("idCemiterio"));
        causa = insere(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte) VALUES ('INFARTO')"), {},
                       QStringLiteral("FunCausaMorte"), QStringLiteral("idCausaMorte"));

        const int pedro = falecido(QStringLiteral("PEDRO"), QVariant());
        db().exec(
            QStringLiteral("UPDATE tbgPessoaFisica SET dtNascimento = :n, dtFalecimento = :f WHERE idPessoa = :id"),
            {{":n", QDate(1950, 5, 10)}, {":f", QDate(2020, 5, 9)}, {":id", pedro}});
        const int semNascimento = falecido(QStringLiteral("SEM NASCIMENTO"), religiao[QStringLiteral("CATÓLICA")]);
        db().exec(
            QStringLiteral("UPDATE tbgPessoaFisica SET dtNascimento = NULL, dtFalecimento = :f WHERE idPessoa = :id"),
            {{":f", QDate(2020, 5, 9)}, {":id", semNascimento}});
        const int filho = pessoa(QStringLiteral("FILHO D'ELE"));

        os2001 = ordem({2001, "09/05/2020 23:45", pedro, filho, "CENTRO", "SUL", "PLANO", 0, filho, 0, 0});
        db().exec(
            QStringLiteral("UPDATE funOS SET dtFalecimento = :f, idCemiterio = :c, idCausaMorte = :m WHERE idOS = :os"),
            {{":f", QDateTime(QDate(2020, 5, 9), QTime(23, 30))}, {":c", cemiterio}, {":m", causa}, {":os", os2001}});
        servicoOS(os2001, "TRASLADO", "CENTRO", {{":carreira", 81}, {":veiculo", veiculo}});
        servicoOS(os2001, "CORTEJO", "NORTE",
                  {{":nome", QStringLiteral("JOÃO DIGITADO")},
                   {":comissao", 12345},
                   {":inicio", QDateTime(QDate(2020, 5, 10), QTime(8, 0))},
                   {":fim", QDateTime(QDate(2020, 5, 10), QTime(11, 30))}});
        servicoOS(os2001, "TANATOPRAXIA", "CENTRO", {});
        os2002 =
            ordem({2002, "10/05/2020 11:00", semNascimento, filho, "NORTE", "NORTE", "PARTICULAR", 0, filho, 0, 1});
        db().exec(QStringLiteral("UPDATE funOS SET dtFalecimento = :f WHERE idOS = :os"),
                  {{":f", QDateTime(QDate(2020, 5, 9), QTime(10, 0))}, {":os", os2002}});
        servicoOS(os2002, "TANATOPRAXIA", "CENTRO", {});

        venda(3001, QDateTime(QDate(2020, 5, 9), QTime(14, 0)), QVariant(), "SUL", "TRASLADO", "NORTE");
        venda(3002, QDateTime(QDate(2020, 5, 9), QTime(5, 0)), os2001, "CENTRO", "CORTEJO", "CENTRO");
    }

    // A service line with what `extras` gives: :carreira, :veiculo, :nome, :comissao, :inicio, :fim.
    void servicoOS(int idOS, const char* nome, const char* prestadora, const db::SqlParams& extras)
    {
        db::SqlParams p = extras;
        for (const char* chave : {":carreira", ":veiculo", ":nome", ":comissao", ":inicio", ":fim"}) {
            bool tem = false;
            for (const auto& [n, v] : extras.items())
                tem = tem || n == QLatin1String(chave);
            if (!tem)
                p.add(QString::fromLatin1(chave), QVariant());
        }
        p.add(QStringLiteral(":os"), idOS);
        p.add(QStringLiteral(":sp"), servico.value(QString::fromLatin1(nome)));
        p.add(QStringLiteral(":f"), filial.value(QString::fromUtf8(prestadora)));
        p.add(QStringLiteral(":cad"), QDateTime(QDate(2020, 5, 9), QTime(12, 0)));
        db().exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, idFilialPrestadora, "
                                 "idCarreiraExecutante, idVeiculo, nmExecutante, vlComissaoExecutante, "
                                 "dtHrInicioVeiculo, dtHrFimVeiculo, dtCadastro) "
                                 "VALUES (:os, :sp, :f, :carreira, :veiculo, :nome, :comissao, :inicio, :fim, :cad)"),
                  p);
    }

    void venda(int cdVenda, const QDateTime& quando, const QVariant& idOS, const char* vende, const char* nome,
               const char* prestadora)
    {
        const int idVenda = insere(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idOS, idFilialVende) "
                                                  "VALUES (:cd, :dt, :os, :f)"),
                                   {{":cd", QString::number(cdVenda)},
                                    {":dt", quando},
                                    {":os", idOS},
                                    {":f", filial.value(QString::fromUtf8(vende))}},
                                   QStringLiteral("funVenda"), QStringLiteral("idVenda"));
        db().exec(QStringLiteral("INSERT INTO funServicoPrestadoVenda (idVenda, idServicoPrestado, "
                                 "idFilialPrestadora, dtCadastro) VALUES (:v, :sp, :f, :cad)"),
                  {{":v", idVenda},
                   {":sp", servico.value(QString::fromLatin1(nome))},
                   {":f", filial.value(QString::fromUtf8(prestadora))},
                   {":cad", quando}});
    }

    QMap<QString, int> regional, adm;
    int os2001 = 0, os2002 = 0, causa = 0;
};

} // namespace exq::test
