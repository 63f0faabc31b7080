#pragma once

#include "core/ufrmSimples.h"

#include <QHash>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTextBrowser;

// "Procedimentos da Empresa": the company's written procedures per department. The chosen
// document is downloaded from the group's web server and shown inside the window when Qt
// can render it (HTML, text, pictures); anything else opens with the desktop's program.
class TfrmVisualizaProcedimentosEmpresa : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmVisualizaProcedimentosEmpresa(QWidget* parent = nullptr);

    QGroupBox* grpFiltros;
    QComboBox* cbbDepartamento;
    QComboBox* cbbProcedimento;
    QPushButton* btnVisualizar;
    QTextBrowser* WebBrowser1;

    void MontaDepartamento();
    void MontaProcedimentos();
    void btnVisualizarClick();
    bool FormKeyDown(QKeyEvent* event) override;

    // The document's address: the web server, the procedures' folder and the file name
    // percent-encoded.
    static QString UrlDoProcedimento(const QString& servidorWeb, const QString& nmArquivo);
    // Where the document lands: its base name inside the folder; empty when nothing usable.
    static QString DestinoDoProcedimento(const QString& pasta, const QString& nmArquivo);
    // True for the files shown inside the window.
    static bool ExibeNaJanela(const QString& arquivo);
    // True for the document types handed to the desktop's default program; any other file
    // is only saved and its place shown.
    static bool AbreNoProgramaPadrao(const QString& arquivo);
    // The last document downloaded (for the window and its tests).
    QString ArquivoExibido;

protected:
    void FormShow() override;

private:
    QHash<int, QString> arquivos_; // idProcedimento -> nmArquivo
};
