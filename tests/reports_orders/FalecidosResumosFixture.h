#pragma once

// The deceased list's small world (FalecidosFixture.h) grown for the deceased reports and the
// services per day:
// - regionals "REGIONAL D'OESTE" (CENTRO, NORTE) and "REGIONAL SUL" (SUL, SÃO JOÃO D'ALIANÇA);
//   coordinator "COORD. D'ÁVILA" of CENTRO; companies "ALFA" (CENTRO, NORTE) and "BETA", out of
//   use (SUL);
// - plan services "PLANO OURO" (unique, administrative), "TAXA OURO" (the plan's fee) and
//   "PLANO PRATA" (unique, not administrative); contract "C-100" (order 1001) holds OURO and the
//   fee, contract "C-200" (order 1003) PRATA alone; order 1002 has no contract;
// - order values: 1001 worth 150,00 with credits 100,00 + 20,00; 1002 worth 50,00 without
//   credit; 1003 worth 100,00 with credits 100,00 + 20,00;
// - 1001 by "INFARTO", buried on 02/03/2024;
// - order 1004 on 02/03/2024 15:00, deceased "PEDRO D'ÁGUA", registered and received at
//   CENTRO, private, conventional, buried on 03/03/2024 (the member flag is never empty: the
//   column holds 0 or 1);
// - the attendant who registered every order is a user of NORTE.
#include "tests/reports_orders/FalecidosFixture.h"

namespace exq::test {

class FalecidosResumosFixture : public FalecidosFixture {
protected:
    void SetUp() override
    {
        FalecidosFixture::SetUp();
        if (IsSkipped())
            return;
        oeste = insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('REGIONAL D''OESTE')"), {},
                       QStringLiteral("tbgRegional"), QStringLiteral("idRegional"));
        sul = insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('REGIONAL SUL')"), {},
                     QStringLiteral("tbgRegional"), QStringLiteral("idRegional"));
        const int coordenadorPessoa = pessoa(QStringLiteral("COORD. D'ÁVILA"));
        coordenador =
            insere(QStringLiteral("INSERT INTO tbgCoordenador (idPessoaFisica) VALUES (:p)"),
                   {{":p", coordenadorPessoa}}, QStringLiteral("tbgCoordenador"), QStringLiteral("idCoordenador"));
        alfa = insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, nmFantasia, flDesativado) "
                                     "VALUES ('ALFA', 'ALFA', 0)"),
                      {}, QStringLiteral("tbgEmpresa"), QStringLiteral("idEmpresa"));
        beta = insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, nmFantasia, flDesativado) "
                                     "VALUES ('BETA', 'BETA', 1)"),
                      {}, QStringLiteral("tbgEmpresa"), QStringLiteral("idEmpresa"));
        for (const auto& [nome, regional, empresa] : {std::tuple{"CENTRO", oeste, alfa},
                                                      {"NORTE", oeste, alfa},
                                                      {"SUL", sul, beta},
                                                      {"SÃO JOÃO D'ALIANÇA", sul, 0}})
            db().exec(QStringLiteral("UPDATE tbgFilial SET idRegional = :r, idEmpresa = :e WHERE idFilial = :f"),
                      {{":r", regional},
                       {":e", empresa ? QVariant(empresa) : QVariant()},
                       {":f", filial.value(QString::fromUtf8(nome))}});
        db().exec(QStringLiteral("UPDATE tbgFilial SET idCoordenador = :c WHERE idFilial = :f"),
                  {{":c", coordenador}, {":f", filial.value(QStringLiteral("CENTRO"))}});

        ouro = plano("PLANO OURO", 1, 1, 0);
        taxa = plano("TAXA OURO", 0, 1, 1);
        prata = plano("PLANO PRATA", 1, 0, 0);
        const int c100 =
            db().scalar(QStringLiteral("SELECT idContrato FROM cntContrato WHERE cdContrato = 'C-100'")).toInt();
        const int c200 = insere(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-200')"), {},
                                QStringLiteral("cntContrato"), QStringLiteral("idContrato"));
        for (const auto& [contrato, plano] : {std::pair{c100, taxa}, {c100, ouro}, {c200, prata}})
            db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                      {{":c", contrato}, {":s", plano}});

        causa = insere(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte) VALUES ('INFARTO')"), {},
                       QStringLiteral("FunCausaMorte"), QStringLiteral("idCausaMorte"));
        const int pedro = falecido(QStringLiteral("PEDRO D'ÁGUA"), religiao.value(QStringLiteral("CATÓLICA")));
        const int atendente =
            db().scalar(QStringLiteral("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'ATENDENTE D''OESTE'")).toInt();
        const int os4 =
            ordem({1004, "02/03/2024 15:00", pedro, pedro, "CENTRO", "CENTRO", "PARTICULAR", 0, atendente, 0, 0});
        db().exec(QStringLiteral("UPDATE funOS SET dtSepultamento = :s WHERE idOS = :os"),
                  {{":s", QDateTime(QDate(2024, 3, 3), QTime(10, 0))}, {":os", os4}});
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, 'atendente', :f)"),
                  {{":p", atendente}, {":f", filial.value(QStringLiteral("NORTE"))}});
        const struct {
            int cdOS;
            qint64 valor, credito, taxa;
            QVariant contrato;
        } valores[] = {{1001, 15000, 10000, 2000, c100},
                       {1002, 5000, 0, 0, QVariant()},
                       {1003, 10000, 10000, 2000, c200},
                       {1004, 0, 0, 0, QVariant()}};
        for (const auto& v : valores)
            db().exec(QStringLiteral("UPDATE funOS SET vlSomaComponentes = :v, vlCredito = :c, "
                                     "vlCreditoTaxaDoExequorio = :t, idContrato = :k WHERE cdOS = :os"),
                      {{":v", v.valor}, {":c", v.credito}, {":t", v.taxa}, {":k", v.contrato}, {":os", v.cdOS}});
        db().exec(QStringLiteral("UPDATE funOS SET idCausaMorte = :c, dtSepultamento = :s WHERE cdOS = 1001"),
                  {{":c", causa}, {":s", QDateTime(QDate(2024, 3, 2), QTime(16, 0))}});
    }

    int plano(const char* nome, int unico, int administrativo, int taxaDoPlano)
    {
        return insere(QStringLiteral("INSERT INTO cntServico (dsServico, flUnico, flAdministrativo, "
                                     "flTaxaDoExequorio, flAtivo) VALUES (:n, :u, :a, :t, 1)"),
                      {{":n", QString::fromLatin1(nome)}, {":u", unico}, {":a", administrativo}, {":t", taxaDoPlano}},
                      QStringLiteral("cntServico"), QStringLiteral("idServico"));
    }

    int oeste = 0, sul = 0, coordenador = 0, alfa = 0, beta = 0, ouro = 0, taxa = 0, prata = 0, causa = 0;
};

} // namespace exq::test
