#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QPushButton;
class QWidget;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::reports {

// The filter form of a report screen, stated row by row in the order the user tabs through it:
// a heading, the period, the captioned lists and fields, whole-row captions and controls, and
// the buttons of the bottom row. Each field a statement names is made there and then (named, on the
// screen), so the tab order is the order of the statements. Monta lays consecutive rows out in
// a grid, each caption in the first column and its field across the others (a heading or a
// framed period stands alone between grids), over the buttons at the right, and fixes the
// window to the form's size:
//
//     FormularioDeFiltros(this)
//         .periodo(medtDtIni, "medtDtIni", QStringLiteral("OS's do dia:"), medtDtFim, "medtDtFim",
//                  QStringLiteral("Até o dia:"))
//         .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS --"), 260)
//         .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
//         .Monta();
class FormularioDeFiltros {
public:
    explicit FormularioDeFiltros(QWidget* tela);
    FormularioDeFiltros(const FormularioDeFiltros&) = delete;
    FormularioDeFiltros& operator=(const FormularioDeFiltros&) = delete;

    // The period in four columns of its row: "<legenda> [inicio] <entre> [fim]"; the other rows'
    // fields then span the three columns after their captions.
    FormularioDeFiltros& periodo(exq::MaskedEdit*& inicio, const char* nomeInicio, const QString& legenda,
                                 exq::MaskedEdit*& fim, const char* nomeFim, const QString& entre);
    // The period beside its caption: "[inicio] <entre> [fim]" packed to the left of one column.
    FormularioDeFiltros& periodoJunto(exq::MaskedEdit*& inicio, const char* nomeInicio, const QString& legenda,
                                      exq::MaskedEdit*& fim, const char* nomeFim, const QString& entre);
    // The period in a framed group of its own above the grid, titled `grupo`:
    // "<legenda> [inicio] <entre> [fim]", packed to the left when `junto`.
    FormularioDeFiltros& periodoEmGrupo(const QString& grupo, exq::MaskedEdit*& inicio, const char* nomeInicio,
                                        const QString& legenda, exq::MaskedEdit*& fim, const char* nomeFim,
                                        const QString& entre, bool junto);
    // A list filled from a query, its "all" entry (`todos`) first, at least `largura` wide.
    FormularioDeFiltros& lista(exq::QueryCombo*& lista, const char* nome, const QString& legenda, const QString& todos,
                               int largura);
    // A plain list the screen fills itself, at least `largura` wide (0: as wide as its items).
    FormularioDeFiltros& escolha(QComboBox*& lista, const char* nome, const QString& legenda, int largura = 0);
    // A field the screen made itself, under its caption.
    FormularioDeFiltros& campo(const QString& legenda, QWidget* campo);
    // A caption across the whole row.
    FormularioDeFiltros& titulo(const QString& texto);
    // The form's heading in bold, above everything stated after it.
    FormularioDeFiltros& cabecalho(const QString& texto);
    // A control the screen made itself, across the whole row (a group of options).
    FormularioDeFiltros& inteiro(QWidget* controle);
    // A button of the bottom row, at the right; never the default button.
    FormularioDeFiltros& botao(QPushButton*& botao, const char* nome, const QString& legenda);

    // Lays the rows and the buttons out on the screen.
    void Monta();

private:
    struct Linha {
        enum class Tipo { Campo, PeriodoEmColunas, PeriodoJunto, Titulo, Inteiro, PeriodoEmGrupo, Cabecalho };
        Tipo tipo;
        QString legenda;
        QWidget* campo = nullptr;
        // The period's second caption and end field.
        QString entre;
        QWidget* fim = nullptr;
        // The group's title and whether its row is packed to the left.
        QString grupo;
        bool junto = false;
    };
    // Rows of the grid; the others stand alone in the window's column.
    static bool NaGrade(const Linha& linha);

    QWidget* tela_;
    QList<Linha> linhas_;
    QList<QPushButton*> botoes_;
};

} // namespace exq::reports
