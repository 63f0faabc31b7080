#pragma once

#include "core/widgets/BoundChoices.h"

#include <QList>
#include <QSize>
#include <QString>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;
class QWidget;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::reports {

// The filter form of a report screen, stated row by row in the order the user tabs through it:
// a heading, the period, the captioned lists and fields, check lists, options, whole-row
// captions and controls, and the buttons of the bottom row. Each field a statement names is
// made there and then (named, on the screen), so the tab order is the order of the statements.
// Monta lays the form out in a column of sections, each below the one before (or beside it,
// after `aoLado`), over the buttons at the right, and fixes the window to the form's size:
//
//     FormularioDeFiltros(this)
//         .periodo(medtDtIni, "medtDtIni", QStringLiteral("OS's do dia:"), medtDtFim, "medtDtFim",
//                  QStringLiteral("Até o dia:"))
//         .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS --"), 260)
//         .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
//         .Monta();
//
// Sections: a grid (the first one, and after `grade`) puts each caption in its first column and
// its field across the others; a row of panels (after `quadros`) puts each field in a column of
// its own under its caption, its "all" box under it; a heading or a framed period stands alone.
class FormularioDeFiltros {
public:
    explicit FormularioDeFiltros(QWidget* tela);
    FormularioDeFiltros(const FormularioDeFiltros&) = delete;
    FormularioDeFiltros& operator=(const FormularioDeFiltros&) = delete;

    // --- what a grid row or a panel holds ---
    // The period in four columns of its row: "<legenda> [inicio] <entre> [fim]"; the other rows'
    // fields then span the three columns after their captions.
    FormularioDeFiltros& periodo(exq::MaskedEdit*& inicio, const char* nomeInicio, const QString& legenda,
                                 exq::MaskedEdit*& fim, const char* nomeFim, const QString& entre);
    // Two hour fields ("__:__") in four columns of their row, as `periodo`.
    FormularioDeFiltros& horas(exq::MaskedEdit*& inicio, const char* nomeInicio, const QString& legenda,
                               exq::MaskedEdit*& fim, const char* nomeFim, const QString& entre);
    // The period beside its caption: "[inicio] <entre> [fim]" packed to the left of one column.
    FormularioDeFiltros& periodoJunto(exq::MaskedEdit*& inicio, const char* nomeInicio, const QString& legenda,
                                      exq::MaskedEdit*& fim, const char* nomeFim, const QString& entre);
    // The period in a framed group of its own, titled `grupo`: "<legenda> [inicio] <entre> [fim]",
    // packed to the left when `junto`.
    FormularioDeFiltros& periodoEmGrupo(const QString& grupo, exq::MaskedEdit*& inicio, const char* nomeInicio,
                                        const QString& legenda, exq::MaskedEdit*& fim, const char* nomeFim,
                                        const QString& entre, bool junto);
    // One date field under its caption.
    FormularioDeFiltros& data(exq::MaskedEdit*& data, const char* nome, const QString& legenda);
    // A list filled from a query, its "all" entry (`todos`) first (none when null), at least
    // `largura` wide (0: as wide as its items).
    FormularioDeFiltros& lista(exq::QueryCombo*& lista, const char* nome, const QString& legenda, const QString& todos,
                               int largura);
    // A plain list the screen fills itself, at least `largura` wide (0: as wide as its items).
    FormularioDeFiltros& escolha(QComboBox*& lista, const char* nome, const QString& legenda, int largura = 0);
    // A list of checkable items under its caption, at least `tamanho` big.
    FormularioDeFiltros& marcavel(exq::CheckList*& lista, const char* nome, const QString& legenda, QSize tamanho = {});
    // The box that ticks a field's whole list, placed under that field (stated before), ticked
    // when `marcada`; the screen connects it.
    FormularioDeFiltros& marcaTodos(QCheckBox*& caixa, const char* nome, const QString& texto, QWidget* sob,
                                    bool marcada = false);
    // A field the screen made itself, under its caption (none when empty).
    FormularioDeFiltros& campo(const QString& legenda, QWidget* campo);

    // --- what stands across a grid row, or as a panel ---
    // Options in a framed group titled `titulo`, `escolhida` chosen.
    FormularioDeFiltros& opcoes(exq::RadioGroup*& grupo, const char* nome, const QString& titulo,
                                const exq::RadioGroup::Itens& itens, int escolhida);
    // A check box, ticked when `marcada`; in a grid across the row, or only across the fields'
    // columns when `sobOsCampos`.
    FormularioDeFiltros& marca(QCheckBox*& caixa, const char* nome, const QString& texto, bool marcada = false,
                               bool sobOsCampos = false);
    // A loose option button, chosen when `marcada` (its siblings are the screen's other loose
    // buttons).
    FormularioDeFiltros& opcao(QRadioButton*& botao, const char* nome, const QString& texto, bool marcada = false);
    // Two controls sharing a grid row, each across half of it; or two captions.
    FormularioDeFiltros& metades(QWidget* esquerda, QWidget* direita);
    FormularioDeFiltros& metades(const QString& esquerda, const QString& direita);
    // The control stated last stands in the last column of the grid row before, whose field then
    // spans the columns between its caption and it.
    FormularioDeFiltros& aoFimDaLinha();
    // The control stated last stands in a column of its own at the right of the grid, beside
    // the grid's first `linhas` rows.
    FormularioDeFiltros& aDireita(int linhas);
    // The caption of the field stated last stands at the top of its row (beside a tall list).
    FormularioDeFiltros& legendaNoTopo();
    // The field stated last takes the room the window gives: its columns the width left over in
    // its grid, or, standing across the whole row, the height (its section grows with it).
    FormularioDeFiltros& estica();
    // A caption across the whole row.
    FormularioDeFiltros& titulo(const QString& texto);
    // A control the screen made itself, across the whole row.
    FormularioDeFiltros& inteiro(QWidget* controle);

    // --- sections ---
    // The form's heading in bold, above everything stated after it.
    FormularioDeFiltros& cabecalho(const QString& texto);
    // A heading the screen keeps (its text and font its own), above everything stated after it.
    FormularioDeFiltros& cabecalho(QLabel* cabecalho);
    // A new grid starts here.
    FormularioDeFiltros& grade();
    // A grid of `n` columns starts here, each caption over its field: the first `n` fields stand
    // side by side (a period's two in two columns, under its two captions), each one after them
    // across the grid (a framed period stated in it too).
    FormularioDeFiltros& colunas(int n);
    // A row of panels starts here, `porLinha` to a row (0: all in one row); each panel framed in
    // a group titled with its caption when `emGrupo`.
    FormularioDeFiltros& quadros(int porLinha = 0, bool emGrupo = false);
    // The next section stands beside the one before instead of under it.
    FormularioDeFiltros& aoLado();
    // The next section stands framed in a group titled `titulo`.
    FormularioDeFiltros& emGrupo(const QString& titulo);
    // The sections stated next stand in a column of their own at the right of those before,
    // each column's at its top; the buttons go under the last column.
    FormularioDeFiltros& coluna();
    // The buttons stand at the right of the last section's row instead of under it, at its
    // bottom when `embaixo`.
    FormularioDeFiltros& botoesAoLado(bool embaixo = false);

    // --- the bottom row ---
    // A button at the right of those stated before; never the default button.
    FormularioDeFiltros& botao(QPushButton*& botao, const char* nome, const QString& legenda);
    // A button at the left of those stated before (tabbed to after them).
    FormularioDeFiltros& botaoAEsquerda(QPushButton*& botao, const char* nome, const QString& legenda);

    // --- fields the screen made itself, in an order of its own (the tab order) ---
    // The period's fields in four columns, as `periodo`, or packed beside its caption.
    FormularioDeFiltros& periodo(const QString& legenda, exq::MaskedEdit* inicio, const QString& entre,
                                 exq::MaskedEdit* fim);
    FormularioDeFiltros& periodoJunto(const QString& legenda, exq::MaskedEdit* inicio, const QString& entre,
                                      exq::MaskedEdit* fim);
    // Two captioned fields in the four columns of a row, as a period's; the second may be none,
    // and a field with no caption stands alone in its column.
    FormularioDeFiltros& dupla(const QString& legenda, QWidget* campo, const QString& segunda = {},
                               QWidget* segundo = nullptr);
    // The same, the second beside the caption the screen keeps.
    FormularioDeFiltros& dupla(const QString& legenda, QWidget* campo, QLabel* segunda, QWidget* segundo);
    // A field beside (or under) the caption the screen keeps.
    FormularioDeFiltros& campo(QLabel* legenda, QWidget* campo);
    // A control under a field stated before (or under a control placed so), as `marcaTodos`
    // places its box.
    FormularioDeFiltros& abaixo(QWidget* controle, QWidget* campo);
    // A button of the bottom row, at the right of those stated before.
    FormularioDeFiltros& botao(QPushButton* botao);

    // Lays the sections and the buttons out on the screen and fixes the window to the form's
    // size.
    void Monta();
    // The same, the window's size left to the screen: a form with a list that grows with it.
    void MontaLivre();
    // The form in a layout of its own, for the screen to place among its own results (a list
    // under it, a page of a tab, a list beside it); no buttons' row when no button was stated.
    QBoxLayout* Separado();

private:
    struct Linha {
        enum class Tipo {
            Campo,
            PeriodoEmColunas,
            PeriodoJunto,
            Titulo,
            Inteiro,
            SobOsCampos,
            Metades,
            PeriodoEmGrupo,
            Cabecalho,
            Grade,
            Quadros,
            Colunas,
            AoLado,
            Coluna,
            EmGrupo
        };
        Tipo tipo = Tipo::Campo;
        QString legenda;
        QWidget* campo = nullptr;
        // The period's second caption and end field.
        QString entre;
        QWidget* fim = nullptr;
        // The group's title and whether its row is packed to the left.
        QString grupo;
        bool junto = false;
        // The boxes under the field, top to bottom, and the control in the row's last column.
        QList<QWidget*> caixas;
        QWidget* noFim = nullptr;
        // The control at the grid's right, beside its first `linhasADireita` rows (on the grid's
        // first row).
        QWidget* aDireita = nullptr;
        int linhasADireita = 0;
        // Takes the room the window gives.
        bool estica = false;
        bool legendaNoTopo = false;
        // The captions the screen keeps, in place of `legenda` and `entre`.
        QLabel* rotulo = nullptr;
        QLabel* rotuloFim = nullptr;
        // A row of panels: how many to a row, and framed; a grid of captions over fields: its
        // columns.
        int porLinha = 0;
        bool emGrupo = false;
    };
    FormularioDeFiltros& poeLinha(Linha::Tipo tipo, const QString& legenda = {}, QWidget* campo = nullptr);
    FormularioDeFiltros& periodoDe(Linha::Tipo tipo, exq::MaskedEdit* inicio, const QString& legenda,
                                   exq::MaskedEdit* fim, const QString& entre);
    // Rows of a grid or panels of a row (not section marks, headings or framed periods).
    static bool DoCampo(const Linha& l);
    // `cresce` tells whether the section takes the height left over (a field across it does).
    QLayout* MontaGrade(qsizetype& i, bool& cresce) const;
    QLayout* MontaQuadros(qsizetype& i) const;
    QLayout* MontaColunas(qsizetype& i, bool& cresce) const;
    QWidget* MontaSozinho(const Linha& l) const;
    // The row's caption: the screen's own, or a new one (none when empty).
    QLabel* Legenda(const Linha& l) const;
    // The window's layout: the sections in their columns, the buttons under the last.
    QBoxLayout* Arranja(bool semBotoes) const;

    QWidget* tela_;
    QList<Linha> linhas_;
    QList<QPushButton*> botoes_;
    bool botoesAoLado_ = false;
    bool botoesEmbaixo_ = false;
};

} // namespace exq::reports
