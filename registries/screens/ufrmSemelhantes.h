#pragma once

#include "core/ufrmSimples.h"
#include "registries/ConsultaSemelhantes.h"

#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq::registries {

// What the three similar-name dialogs differ in besides their level.
struct TextosSemelhantes {
    QString titulo;
    QString cabecalho;
    QString botaoLista, notaLista;
    QString botaoManter, notaManter;
    QString selecione; // the list button without a selection
    QStringList colunas;
};

} // namespace exq::registries

// The dialog that offers existing names like the typed one, before a near duplicate is saved.
// The caller sets the inputs, runs VerificaSemelhantes and, when it found something, shows the
// dialog modally: mrYes (an entry of the list taken: its key in the output), mrNo (the typed
// name kept: output 0), anything else (Esc, close box: output still -1).
class TfrmSemelhantes : public TfrmSimples {
    Q_OBJECT
public:
    QTreeWidget* lsvSemelhantes = nullptr;
    QPushButton* btnUsarDaLista = nullptr;
    QPushButton* btnUsarCadastrado = nullptr;

    // Runs the one query and fills the list; true when it found something.
    bool VerificaSemelhantes();
    void btnUsarDaListaClick();
    void btnUsarCadastradoClick();
    bool FormKeyDown(QKeyEvent* event) override;

    // The inputs and the output, under the names each level's dialog gives them.
    QString Nome;         // the typed name
    int idPai = 0;        // the parent it goes in
    int idEditado = 0;    // the record being changed, left out of the list (0: a new one)
    int idEscolhido = -1; // -1 until a button is pressed; 0 keeps the typed name

protected:
    TfrmSemelhantes(const exq::registries::NivelSemelhante& nivel, const exq::registries::TextosSemelhantes& textos);

private:
    const exq::registries::NivelSemelhante& nivel_;
    QString selecione_;
};

class TfrmCidadesSemelhantes : public TfrmSemelhantes {
    Q_OBJECT
public:
    TfrmCidadesSemelhantes();
    QString& nmCidade = Nome;
    int& idEstado = idPai;
    int& idCidadeEditada = idEditado;
    int& idCidade = idEscolhido;
};

class TfrmBairrosSemelhantes : public TfrmSemelhantes {
    Q_OBJECT
public:
    TfrmBairrosSemelhantes();
    QString& nmBairro = Nome;
    int& idCidade = idPai;
    int& idBairroEditado = idEditado;
    int& idBairro = idEscolhido;
};

class TfrmLogradourosSemelhantes : public TfrmSemelhantes {
    Q_OBJECT
public:
    TfrmLogradourosSemelhantes();
    QString& nmLogradouro = Nome;
    int& idBairro = idPai;
    int& idLogradouroEditado = idEditado;
    int& idLogradouro = idEscolhido;
};
