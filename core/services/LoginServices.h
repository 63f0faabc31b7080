#pragma once

// One group of the session object's shared services: login, password rules and password change (Fazer_Login, RegistraConexao, AlteraSenha...).
// TGeral inherits every group, so screens call them as Local->Name(...).
class TGeralLogin {
public:
    virtual ~TGeralLogin() = default;
};
