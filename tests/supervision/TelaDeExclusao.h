#pragma once

// Drives a screen that answers requests to delete a record (an order, a sale): opens it, reads
// the keys of the listed requests, searches and shows one request on the data tab.
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace exq::test {

template <class Tela> class TelaDeExclusao {
public:
    // `chave`: the list's column of the request's key.
    explicit TelaDeExclusao(QString chave) : chave_(std::move(chave)) {}

    Tela& abre()
    {
        tela = std::make_unique<Tela>();
        tela->show();
        return *tela;
    }
    QList<int> listados() const
    {
        QList<int> chaves;
        if (tela->QRY->Active())
            for (int i = 0; i < tela->QRY->rowCount(); ++i)
                chaves << tela->QRY->value(i, chave_).toInt();
        return chaves;
    }
    void mostra(int idSolicitacao)
    {
        const int linha = listados().indexOf(idSolicitacao);
        ASSERT_GE(linha, 0);
        tela->QRY->setRecNo(linha);
        tela->PGC->setCurrentWidget(tela->tbsDados);
        tela->SetFields();
        tela->tbsDadosShow();
    }
    void busca(int item, const QString& texto)
    {
        tela->cmbLocalizaPor->setCurrentIndex(item);
        tela->EdtTextoLocaliza->setText(texto);
        tela->BtnLocalizaClick();
    }

    std::unique_ptr<Tela> tela;

private:
    QString chave_;
};

} // namespace exq::test
