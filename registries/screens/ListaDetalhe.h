#pragma once

#include <QStringList>

class QBoxLayout;
class QCheckBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The read-only lists of the registries' detail tabs and choosers: whole rows selected, no
// editing in place, each row's database key kept under exq::KeyRole of its first column.
namespace exq::registries {

QTreeWidget* CriaListaDetalhe(QWidget* parent, const QString& nome, const QStringList& titulos);
QTreeWidgetItem* AdicionaLinha(QTreeWidget* lista, int chave, const QStringList& textos);
// The selected row's key; 0 when no row is selected.
int ChaveSelecionada(const QTreeWidget* lista);
int ChaveDaLinha(const QTreeWidgetItem* linha);
// Ticks or unticks every row (lists whose rows carry a check box).
void MarcaTodas(QTreeWidget* lista, bool marcada);
QList<QTreeWidgetItem*> LinhasMarcadas(const QTreeWidget* lista);

// A check box named as the screen's code finds it.
QCheckBox* CriaCaixa(QWidget* pai, const char* nome, const QString& legenda);
// A detail tab added to `paginas`: its bold title, the list and the buttons under it.
QWidget* CriaAbaDetalhe(QTabWidget* paginas, const char* nome, const QString& aba, const QString& titulo,
                        QTreeWidget* lista, const QList<QPushButton*>& botoes);

// The "OK" (default) and "Cancelar" buttons of a small dialog, right-aligned at the end of
// its layout, named btnOK and btnCancelar; a dialog may name and caption the first otherwise
// ("Gravar", btnGravar).
struct BotoesOkCancelar {
    QPushButton* ok = nullptr;
    QPushButton* cancelar = nullptr;
};
BotoesOkCancelar AdicionaBotoesOkCancelar(QWidget* dialogo, QBoxLayout* layout,
                                          const QString& textoOk = QStringLiteral("OK"),
                                          const QString& nomeOk = QStringLiteral("btnOK"));

} // namespace exq::registries
