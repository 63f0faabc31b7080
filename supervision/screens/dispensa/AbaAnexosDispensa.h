#pragma once

#include "supervision/screens/dispensa/HostDispensa.h"

#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmArquivoLancamento;

// "Anexos": files attached to a saved waiver, kept in the web server's waiver folder, listed
// from audArquivoDispensa, viewed in the file viewer, downloaded to a folder and deleted.
class AbaAnexosDispensa : public AbaDispensa {
    Q_OBJECT
public:
    AbaAnexosDispensa(QTabWidget* paginas, HostDispensa& host);

    // The web server's folder of the waivers' files.
    static const QString kPasta;
    static constexpr int kColunaArmazenado = 2;

    QTreeWidget* lvAnexos = nullptr;
    QPushButton* btnAnexar = nullptr;
    QPushButton* btnExcluiAnexo = nullptr;
    QMenu* popAnexos = nullptr;
    QAction* Visualizar1 = nullptr;
    QAction* Baixar1 = nullptr;
    // The item of the file being sent.
    QTreeWidgetItem* ItemArquivo = nullptr;
    // The viewer last opened (tests look at it).
    QPointer<TfrmArquivoLancamento> UltimoVisualizador;

    // tsAnexosShow.
    void Mostra() override;
    void btnAnexarClick();
    void btnExcluiAnexoClick();
    void Visualizar1Click();
    void lvAnexosDblClick();
    void Baixar1Click();

private:
    void MontaControles() override;
    bool Ocupado();
    QTreeWidgetItem* Selecionado() const;
};
