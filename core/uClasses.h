#pragma once

#include <QString>

// Small shared types of the session and the registry screens.

// One database connection configured in Config.ini, section "Conexao.<NomeDaConexao>".
struct TConexao {
    QString NomeDaConexao;
    QString Servidor;
    QString Database;
};

// State of a registry screen: insert, update, browse, delete, saved, (unused), locate.
enum class TOperacao { i, u, b, d, s, c, l };

// Modal results and message-box answers as the screens test them.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
