#pragma once

// "Baixa Retroativa": settles open instalments of a service order or of a sale, oldest first, on
// a day and in the name of a user chosen here; with "Registrar Documentos" it first records how
// they were paid ("Documentos da Baixa").
#include "core/ufrmSimples.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "service_orders/PagamentoDaParcela.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TIntegerEdt;

namespace exq {
class MaskedEdit;
}

class TfrmBaixaRetroativa : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmBaixaRetroativa(QWidget* parent = nullptr);

    static constexpr qint64 kDireito = 102031040;

    // The users' list, as the user's combo reads it.
    static QString SqlUsuarios();

    // Set by the document step: the settlement may go on.
    bool podebaixar = false;

    QComboBox* cmbTipo = nullptr;
    QLabel* lblOsVenda = nullptr;
    TIntegerEdt* EdtCdOs = nullptr;
    QLabel* lblCliente = nullptr;
    QLabel* LblAssociado = nullptr;
    QTreeWidget* LsvFaturas = nullptr;
    QComboBox* CmbUsuario = nullptr;
    exq::MaskedEdit* EdtDtBaixa = nullptr;
    QCheckBox* chkDocumentos = nullptr;
    QPushButton* btnBaixar = nullptr;

    void cmbTipoChange();
    // Enter in the code, or leaving it for another field with a code the list does not show
    // yet (Tab, a click): the open instalments of the order or sale.
    void EdtCdOsEnter();
    void btnBaixarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // An open instalment of the list, as read.
    struct Fatura {
        int idFatura = 0;
        bool venda = false;  // of a sale, else of an order
        qint64 idOrigem = 0; // its order's idOS or its sale's idVenda
        QVariant idContrato, idAcordo, idTipoFatura;
        QString cdReferencia;
        QDate dtVencimento;
        exq::Money vlFatura;
    };
    // A user the settlement may be made in the name of.
    struct Usuario {
        int idPessoa = 0;
        int idFilial = 0;
    };

    void MontaUsuarios();
    void MontaFaturas();
    // The documents dialog; on its OK, `transacao` begins and holds the documents written, for
    // the settlements to join.
    void RegistraDocumentos(std::optional<exq::db::Transaction>& transacao);
    // Settles the invoice with its lines, unless it changed at another desk since it was listed.
    exq::service_orders::ResultadoBaixaRetroativa BaixaFaturaRetroativa(const Fatura& fatura, const QDate& dia);
    bool Venda() const;

    QList<Fatura> faturas_;
    QList<Usuario> usuarios_;
    // What the list was read for: a sale's code or an order's. Leaving the code unchanged keeps
    // the list and its ticks.
    std::optional<std::pair<bool, qint64>> listado_;
};
