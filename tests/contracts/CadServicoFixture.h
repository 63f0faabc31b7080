#pragma once

#include "contracts/screens/ufrmCadServico.h"
#include "core/frames/ufrmCad_SP.h"
#include "tests/contracts/CobrancaSession.h"

#include <QTableView>
#include <memory>

namespace exq::test {

// The service catalog's screens on the real first set-up, with two groups, an account, a print
// file and a related service; the server's clock pinned.
class CadServicoFixture : public CobrancaSession {
protected:
    void SetUp() override
    {
        CobrancaSession::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(QDate(2025, 3, 10), QTime(14, 30, 5, 123)));
        grupoA_ = insere(QStringLiteral("INSERT INTO cntGrupoServico (nmGrupoServico, flAtivo) VALUES ('GRUPO A', 1) "
                                        "RETURNING idGrupoServico"));
        grupoB_ = insere(QStringLiteral("INSERT INTO cntGrupoServico (nmGrupoServico, flAtivo) VALUES ('GRUPO B', 1) "
                                        "RETURNING idGrupoServico"));
        conta_ = insere(QStringLiteral("INSERT INTO finContaContabil (cdConta, dsConta) VALUES ('3.1.01', 'Receita') "
                                       "RETURNING idConta"));
        arquivo_ = insere(QStringLiteral("INSERT INTO cntArquivoImpressao (nmArquivoImpressao) VALUES ('contrato.fr3') "
                                         "RETURNING idArquivoImpressao"));
        relacionado_ = insere(QStringLiteral("INSERT INTO cntServicoRelacionado (nmServicoRelacionado) VALUES "
                                             "('FAMILIAR') RETURNING idServicoRelacionado"));
    }

    int conta(const QString& sql, const db::SqlParams& params = {}) { return valor(sql, params).toInt(); }

    // An active service of the group (none when 0) booked to the account.
    int servico(const QString& nome, int grupo)
    {
        return insere(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, idGrupoServico, idConta, flAtivo) "
                                     "VALUES (:n, 1000, :g, :c, 1) RETURNING idServico"),
                      {{":n", nome}, {":g", grupo > 0 ? QVariant(grupo) : QVariant()}, {":c", conta_}});
    }

    std::unique_ptr<TfrmCadServico> abre()
    {
        auto tela = std::make_unique<TfrmCadServico>();
        tela->show();
        return tela;
    }

    // Puts a registry's list on the row of the key.
    template <class Tela> static bool posiciona(Tela* tela, const QString& coluna, int chave)
    {
        for (int i = 0; i < tela->QRY->rowCount(); ++i) {
            tela->QRY->setRecNo(i);
            if (tela->QRY->FieldByName(coluna).toInt() == chave) {
                tela->dbg->setCurrentIndex(tela->QRY->index(i, 0));
                return true;
            }
        }
        return false;
    }

    // Shows the service's record at rest.
    static bool mostra(TfrmCadServico* tela, int id)
    {
        if (!posiciona(tela, QStringLiteral("idServico"), id))
            return false;
        tela->dbgDblClick();
        return true;
    }

    int grupoA_ = 0, grupoB_ = 0, conta_ = 0, arquivo_ = 0, relacionado_ = 0;
};

} // namespace exq::test
