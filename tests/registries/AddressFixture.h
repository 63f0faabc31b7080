#pragma once

// What the address registries' tests share: a new database signed in as its first
// administrator (who holds every registered right), two states, helpers that add rows of the
// tree, open a screen, search it and put its list on a key, and a second user, and a watcher
// that acts on the first modal window of a type the code under test opens.
#include "core/Local.h"
#include "core/services/LoginServices.h"
#include "core/services/PrimeiroAcesso.h"
#include "tests/registries/AoAbrir.h"
#include "tests/support/DbFixture.h"
#include "tests/support/LinhasDaLista.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SenhaGuardada.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace address_test {

inline const QString kSenha = QStringLiteral("Inicial#2025");

inline void tecla(QWidget* alvo, int codigo)
{
    QKeyEvent evento(QEvent::KeyPress, codigo, Qt::NoModifier);
    QApplication::sendEvent(alvo, &evento);
}

inline QStringList linhas(const QTreeWidget* lista)
{
    return exq::test::LinhasDaLista(lista, u'|');
}

// Selects the list row whose first column reads `texto`.
inline void seleciona(QTreeWidget* lista, const QString& texto)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == texto)
            lista->topLevelItem(i)->setSelected(true);
}

class AddressFixture : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        const exq::PrimeiroAcesso primeiro =
            exq::PreparaPrimeiroAcesso(db(), kSenha, exq::test::formaArmazenadaGuardada);
        ASSERT_TRUE(primeiro.criado);
        idFilial_ = primeiro.idFilial;
        ASSERT_TRUE(Local->Fazer_Login(primeiro.login, kSenha, idFilial_));
        Local->SelecionaOperacoes();
        // Two of the states, approved and in the Sudeste, a new database starts with.
        sp_ = insere(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE sgEstado = 'SP' AND idRegiao = 4"));
        mg_ = insere(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE sgEstado = 'MG' AND idRegiao = 4"));
        ASSERT_GT(sp_, 0);
        ASSERT_GT(mg_, 0);
    }

    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    int cidade(const QString& nome, int idEstado)
    {
        return insere(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES (:n, :e) RETURNING idCidade"),
                      {{":n", nome}, {":e", idEstado}});
    }
    int bairro(const QString& nome, int idCidade)
    {
        return insere(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES (:n, :c) RETURNING idBairro"),
                      {{":n", nome}, {":c", idCidade}});
    }
    int conta(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    QVariant valor(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params); }

    // A second user, in no group, or in one that denies the given codes.
    void entraComoOutroUsuario(const QList<qint64>& negados = {})
    {
        const int idPessoa = insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES "
                                                   "('OUTRO', 1) RETURNING idPessoa"));
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)"), {{":id", idPessoa}});
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, "
                                 "flBurlaLimiteHorarioExpediente) VALUES (:id, 'outro', :senha, :filial, 1)"),
                  {{":id", idPessoa}, {":senha", exq::test::formaArmazenadaGuardada(kSenha)}, {":filial", idFilial_}});
        db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:id, :filial)"),
                  {{":id", idPessoa}, {":filial", idFilial_}});
        ASSERT_TRUE(Local->Fazer_Login(QStringLiteral("outro"), kSenha, idFilial_));
        Local->SelecionaOperacoes();
        if (!negados.isEmpty())
            nega(negados);
    }
    // Puts the signed-in user in a group that denies the codes.
    void nega(const QList<qint64>& codigos)
    {
        const int idGrupo = insere(QStringLiteral("INSERT INTO segGrupo (nmGrupo, flExclusao, flTodasOperacoes) "
                                                  "VALUES ('BLOQUEIO', 1, 0) RETURNING idGrupo"));
        db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
                  {{":p", Local->idUsuario}, {":g", idGrupo}});
        for (qint64 codigo : codigos)
            db().exec(QStringLiteral("INSERT INTO segOperacaoGrupo (idGrupo, idOperacao) SELECT :g, idOperacao "
                                     "FROM segOperacao WHERE cdOperacao = :c"),
                      {{":g", idGrupo}, {":c", codigo}});
        Local->SelecionaOperacoes();
    }

    template <class T> std::unique_ptr<T> abre(bool secundaria = false)
    {
        auto tela = std::make_unique<T>();
        tela->Secundaria = secundaria;
        tela->show();
        return tela;
    }
    // Puts the list on the row of the key, as a click in the grid does.
    template <class T> void posiciona(T& tela, const QString& campo, int chave)
    {
        for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
            tela.dbg->setCurrentIndex(tela.QRY->index(linha, 0));
            if (tela.QRY->FieldByName(campo).toInt() == chave)
                return;
        }
        FAIL() << "no row with " << campo.toStdString() << " = " << chave;
    }
    template <class T> void localiza(T& tela, const QString& texto, int item = 0)
    {
        tela.cmbLocalizaPor->setCurrentIndex(item);
        tela.EdtTextoLocaliza->setText(texto);
        tela.BtnLocalizaClick();
    }

    int sp_ = 0;
    int mg_ = 0;
    int idFilial_ = 0;
};

} // namespace address_test
