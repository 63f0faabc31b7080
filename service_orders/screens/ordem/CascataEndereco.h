#pragma once

// One place of the order chosen in a cascade of combos (state, city, and for a street also
// neighbourhood and street), each level filled from the level above and starting with its
// prompt (key 0). The order screen has four: the applicant's address, the wake's, the optional
// second wake's, and the state and city where the body lies.
#include "core/widgets/ComboCascade.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

class QWidget;

namespace exq::service_orders {

class CascataEndereco : public QObject {
    Q_OBJECT
public:
    enum class Niveis { EstadoCidade, AteLogradouro };
    // The combos are created with these objectNames (an empty name: that level is not built).
    struct Nomes {
        const char* estado;
        const char* cidade;
        const char* bairro = nullptr;
        const char* logradouro = nullptr;
    };
    // The first entry of each level (key 0); each dialog has its own.
    struct Prompts {
        QString estado = QStringLiteral("---");
        QString cidade = QStringLiteral("-- Selecione uma Cidade -");
        QString bairro = QStringLiteral("-- Selecione um Bairro -");
        QString logradouro = QStringLiteral("-- Selecione um Logradouro -");
    };
    CascataEndereco(QWidget* pai, const Nomes& nomes, const Prompts& prompts);
    // With the order screen's prompts.
    CascataEndereco(QWidget* pai, const Nomes& nomes);

    exq::QueryCombo* estado = nullptr;
    exq::QueryCombo* cidade = nullptr;
    exq::QueryCombo* bairro = nullptr;
    exq::QueryCombo* logradouro = nullptr;

    // Fills the states with every lower level on its prompt.
    void Inicia();
    // Positions every level on the street's keys as the address view gives them; a key of 0,
    // or a street the view does not know, leaves every level on its prompt. Answers the
    // street's CEP (empty when none).
    QString PosicionaLogradouro(int idLogradouro);
    // The state and the city, for the place of the body.
    void PosicionaEstadoCidade(int idEstado, int idCidade);

    // The key chosen in a level: 0 for its prompt or no choice.
    static int ChaveDe(const exq::QueryCombo* combo);
    // The CEP of a street, as stored (empty when Null or no street).
    static QString CepDoLogradouro(int idLogradouro);
    // The states' list every cascade starts from, as it reads it (kept for the session).
    static exq::db::Connection::Statement LeituraDosEstados();

    // While one lives, PosicionaLogradouro takes the streets given from one reading of them all
    // (an order's applicant and wakes: one statement instead of one each). Scopes do not nest;
    // a street not given is read as before.
    class LogradourosLidosJuntos {
    public:
        explicit LogradourosLidosJuntos(const QList<int>& chaves);
        // The statement it reads the streets with, for reads sent together (db::ReadsAhead);
        // nothing when no key names a street.
        static std::optional<exq::db::Connection::Statement> Leitura(const QList<int>& chaves);
        ~LogradourosLidosJuntos();
        LogradourosLidosJuntos(const LogradourosLidosJuntos&) = delete;
        LogradourosLidosJuntos& operator=(const LogradourosLidosJuntos&) = delete;

    private:
        QHash<int, QPair<QList<QVariant>, QString>> lidos_; // the levels' keys and the CEP
        const QHash<int, QPair<QList<QVariant>, QString>>* anterior_;
    };

private:
    exq::ComboCascade cascata_;
};

} // namespace exq::service_orders
