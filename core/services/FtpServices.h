#pragma once

// One group of the session object's shared services: file transfer to the group's FTP server (AnexarUmArquivoViaFTP, DeletarUmArquivoViaFTP).
// TGeral inherits every group, so screens call them as Local->Name(...).
class TGeralFTP {
public:
    virtual ~TGeralFTP() = default;
};
