#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TGeral;

// The program's self-update from the version table (segVersaoSistema / segSistema).
//
// At login, right after each successful connection, the login dialog runs
//   TAtualizacaoSistema atualizacao(*Local);
//   atualizacao.Status = [&](const QString& s) { lblStatus->setText(s); };
//   atualizacao.Progresso = [&](qint64 feito, qint64 total) { ... };
//   bool obrigatoria = false;
//   if (!atualizacao.VerificaAtualizacao(obrigatoria) && obrigatoria) end the program;
// and the main window's menu calls InstalarUltimaVersao() / InstalarPenultimaVersao().
//
// Each row carries the Ed25519 signature (dsAssinatura, made by scripts/sign-release.sh) of
// its manifest: the version, the mandatory flag, the installer's SHA-256 digest and its
// parameters, as Manifesto() writes them. Nothing is downloaded unless the release key built
// into the program verifies that signature over the row's own values; the installer is then
// downloaded into the update folder (the local application-data folder), started only when
// its digest is the signed one, and started directly with an argument list. Whoever can
// write the version table cannot sign: a changed version, flag or parameter, or a row signed
// the old way (the installer's bytes only), is a failed download. The installer receives
// "Login=" and "Filial=" but never the password: the new version asks for it at its own login.
class TAtualizacaoSistema {
public:
    // One row of the version table, as the check and the installs read it.
    struct Versao {
        bool existe = false;
        QString nnVersao; // "3.2.10.0"
        bool flVersaoMinima = false;
        bool PossuiUltimaObrigatoria = true; // false: a newer mandatory version is still missing
        QString dsArquivoOrigem1, dsArquivoOrigem2, dsArquivoDestino, dsParametros, dsDigestoSHA256;
        QString dsAssinatura; // base64 of the Ed25519 signature of the row's manifest
    };

    explicit TAtualizacaoSistema(TGeral& sessao);

    // What the caller shows while working; each may be left empty.
    std::function<void(const QString&)> Status;
    // Bytes received and the total (0 when the server did not say).
    std::function<void(qint64 recebido, qint64 total)> Progresso;
    // The pause before a mandatory update starts (default: 2000 ms with the window alive).
    std::function<void(int ms)> Aguardar;
    // Starts the installer without a shell; false when it could not be started.
    std::function<bool(const QString& programa, const QStringList& argumentos)> IniciarProcesso;
    // Ends the program once the installer runs (default: leaves every event loop).
    std::function<void()> EncerrarPrograma;
    // Where installers land (default: the local application-data folder, else the
    // program's folder); ends in a separator.
    QString PastaDeAtualizacao;
    // True once an installer was started (the program is to end).
    bool InstaladorIniciado = false;
    // The public half of the release key (32 raw bytes); the one built in unless a test
    // signs with its own.
    QByteArray ChavePublica;
    static QByteArray ChavePublicaDaVersao();

    // The four parts, each padded to two digits, read as one number: 3.2.8.9 -> 3020809.
    static qint64 NumeroDaVersao(int v1, int v2, int v3, int v4);
    qint64 NumeroDaVersaoLocal() const;

    // The newest active version above the local one (existe = false when there is none).
    Versao ProcuraNovaVersao() const;
    // The newest (posicao 0) or second-newest (1) active version of the program.
    Versao VersaoAtiva(int posicao) const;

    // The check at login: true = the login goes on. `Obrigatoria` tells whether the update
    // found was mandatory; the caller ends the program when the result is false and it was.
    bool VerificaAtualizacao(bool& Obrigatoria);

    // The menu's reinstall operations: ask, download, start the installer and end the
    // program. False when the user declined or the installer could not be obtained.
    bool InstalarUltimaVersao() { return InstalarVersao(0); }
    bool InstalarPenultimaVersao() { return InstalarVersao(1); }
    bool InstalarVersao(int posicao);

    // The installer's place inside the update folder for a stored destination ("a.exe",
    // "pasta\\a.exe"); empty when it would leave the folder.
    static QString CaminhoDoInstalador(const QString& pasta, const QString& dsArquivoDestino);
    // The signed text of a row: "exequorio-atualizacao 1", then versao=, obrigatoria= (0 or 1),
    // sha256= (lower-case hex) and parametros=, one a line, each line ending in "\n".
    static QByteArray Manifesto(const Versao& versao);
    bool ManifestoValido(const Versao& versao) const;
    // The installer's arguments: the stored parameters, then Login= and Filial=.
    QStringList ArgumentosDoInstalador(const QString& dsParametros) const;
    // The message shown when neither address gave a valid installer.
    QString MensagemFalhaDownload() const;

private:
    bool BaixaEInicia(const Versao& versao); // steps shared by the check and the installs
    bool Baixa(const QString& url, const QString& destino, const Versao& versao);
    void MostraStatus(const QString& texto) const;

    TGeral& sessao_;
};
