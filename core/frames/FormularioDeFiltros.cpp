/*
 * Builds the layout of a report screen's filter form from a list of rows that the screen states in
 * order through chained calls. The calls create or take controls and record rows; those such as
 * estica change the row stated last, so their order matters. Nothing is laid out until Monta,
 * MontaLivre or Separado runs Arranja, which cuts the list into sections: runs of field rows
 * become grids, and marks open panels, columns, frames or side-by-side sections. The buttons are
 * kept in a list of their own and go in at the end.
 */
#include "core/frames/FormularioDeFiltros.h"

#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace exq::reports {

namespace {

// Returns the same pointer with its own type, so a control can be created, named and stored in one
// expression. `nome` is read as Latin-1, so a UTF-8 name with accents would come out garbled.
template <typename Campo> Campo* nomeado(Campo* campo, const char* nome)
{
    campo->setObjectName(QLatin1String(nome));
    return campo;
}

exq::MaskedEdit* dataNomeada(const char* nome, QWidget* tela)
{
    return nomeado(new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tela), nome);
}

exq::MaskedEdit* horaNomeada(const char* nome, QWidget* tela)
{
    return nomeado(new exq::MaskedEdit(QStringLiteral("!90:00;1;_"), tela), nome);
}

// "<legenda> [inicio] <entre> [fim]" in a row of its own, packed to the left when `junto`.
QHBoxLayout* periodoEmFila(const QString& legenda, QWidget* inicio, const QString& entre, QWidget* fim, bool junto,
                           QWidget* pai)
{
    // The row has no parent yet: it is owned once the caller adds it to a grid. An empty `legenda`
    // adds no label, which keeps a caption already placed in the grid's first column from
    // appearing twice.
    auto* datas = new QHBoxLayout;
    if (!legenda.isEmpty())
        datas->addWidget(new QLabel(legenda, pai));
    datas->addWidget(inicio);
    datas->addWidget(new QLabel(entre, pai));
    datas->addWidget(fim);
    if (junto)
        datas->addStretch();
    return datas;
}

} // namespace

// `tela` is kept as a plain pointer: it is the parent given to the controls and labels made here
// and it takes the finished layout, so it must outlive this object.
FormularioDeFiltros::FormularioDeFiltros(QWidget* tela) : tela_(tela) {}

FormularioDeFiltros& FormularioDeFiltros::poeLinha(Linha::Tipo tipo, const QString& legenda, QWidget* campo)
{
    Linha l;
    l.tipo = tipo;
    l.legenda = legenda;
    l.campo = campo;
    linhas_ << l;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::periodoDe(Linha::Tipo tipo, exq::MaskedEdit* inicio, const QString& legenda,
                                                    exq::MaskedEdit* fim, const QString& entre)
{
    poeLinha(tipo, legenda, inicio);
    linhas_.last().entre = entre;
    linhas_.last().fim = fim;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::periodo(exq::MaskedEdit*& inicio, const char* nomeInicio,
                                                  const QString& legenda, exq::MaskedEdit*& fim, const char* nomeFim,
                                                  const QString& entre)
{
    inicio = dataNomeada(nomeInicio, tela_);
    fim = dataNomeada(nomeFim, tela_);
    return periodoDe(Linha::Tipo::PeriodoEmColunas, inicio, legenda, fim, entre);
}

FormularioDeFiltros& FormularioDeFiltros::horas(exq::MaskedEdit*& inicio, const char* nomeInicio,
                                                const QString& legenda, exq::MaskedEdit*& fim, const char* nomeFim,
                                                const QString& entre)
{
    inicio = horaNomeada(nomeInicio, tela_);
    fim = horaNomeada(nomeFim, tela_);
    return periodoDe(Linha::Tipo::PeriodoEmColunas, inicio, legenda, fim, entre);
}

FormularioDeFiltros& FormularioDeFiltros::periodoJunto(exq::MaskedEdit*& inicio, const char* nomeInicio,
                                                       const QString& legenda, exq::MaskedEdit*& fim,
                                                       const char* nomeFim, const QString& entre)
{
    inicio = dataNomeada(nomeInicio, tela_);
    fim = dataNomeada(nomeFim, tela_);
    return periodoDe(Linha::Tipo::PeriodoJunto, inicio, legenda, fim, entre);
}

FormularioDeFiltros& FormularioDeFiltros::periodoEmGrupo(const QString& grupo, exq::MaskedEdit*& inicio,
                                                         const char* nomeInicio, const QString& legenda,
                                                         exq::MaskedEdit*& fim, const char* nomeFim,
                                                         const QString& entre, bool junto)
{
    inicio = dataNomeada(nomeInicio, tela_);
    fim = dataNomeada(nomeFim, tela_);
    periodoDe(Linha::Tipo::PeriodoEmGrupo, inicio, legenda, fim, entre);
    linhas_.last().grupo = grupo;
    linhas_.last().junto = junto;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::data(exq::MaskedEdit*& data, const char* nome, const QString& legenda)
{
    data = dataNomeada(nome, tela_);
    return campo(legenda, data);
}

FormularioDeFiltros& FormularioDeFiltros::lista(exq::QueryCombo*& lista, const char* nome, const QString& legenda,
                                                const QString& todos, int largura)
{
    if (todos.isNull()) {
        lista = nomeado(new exq::QueryCombo(tela_), nome);
        if (largura > 0)
            lista->setMinimumWidth(largura);
    } else {
        lista = exq::QueryCombo::DeFiltro(QLatin1String(nome), todos, largura, tela_);
    }
    return campo(legenda, lista);
}

FormularioDeFiltros& FormularioDeFiltros::escolha(QComboBox*& lista, const char* nome, const QString& legenda,
                                                  int largura)
{
    lista = nomeado(new QComboBox(tela_), nome);
    if (largura > 0)
        lista->setMinimumWidth(largura);
    return campo(legenda, lista);
}

FormularioDeFiltros& FormularioDeFiltros::marcavel(exq::CheckList*& lista, const char* nome, const QString& legenda,
                                                   QSize tamanho)
{
    lista = nomeado(new exq::CheckList(tela_), nome);
    // QSize::isEmpty is true when either side is zero or less, so a size with just a width, such
    // as QSize(200, 0), sets no minimum at all.
    if (!tamanho.isEmpty())
        lista->setMinimumSize(tamanho);
    return campo(legenda, lista);
}

FormularioDeFiltros& FormularioDeFiltros::marcaTodos(QCheckBox*& caixa, const char* nome, const QString& texto,
                                                     QWidget* sob, bool marcada)
{
    caixa = nomeado(new QCheckBox(texto, tela_), nome);
    if (marcada)
        caixa->setChecked(true);
    return abaixo(caixa, sob);
}

FormularioDeFiltros& FormularioDeFiltros::campo(const QString& legenda, QWidget* campo)
{
    return poeLinha(Linha::Tipo::Campo, legenda, campo);
}

FormularioDeFiltros& FormularioDeFiltros::opcoes(exq::RadioGroup*& grupo, const char* nome, const QString& titulo,
                                                 const exq::RadioGroup::Itens& itens, int escolhida)
{
    grupo = nomeado(new exq::RadioGroup(titulo, itens, tela_), nome);
    grupo->setItemIndex(escolhida);
    return inteiro(grupo);
}

FormularioDeFiltros& FormularioDeFiltros::marca(QCheckBox*& caixa, const char* nome, const QString& texto, bool marcada,
                                                bool sobOsCampos)
{
    caixa = nomeado(new QCheckBox(texto, tela_), nome);
    if (marcada)
        caixa->setChecked(true);
    return poeLinha(sobOsCampos ? Linha::Tipo::SobOsCampos : Linha::Tipo::Inteiro, QString(), caixa);
}

FormularioDeFiltros& FormularioDeFiltros::opcao(QRadioButton*& botao, const char* nome, const QString& texto,
                                                bool marcada)
{
    // Qt makes radio buttons exclusive among siblings. Those made here share `tela_` as their
    // parent until a frame (emGrupo) takes them over as its children, which turns the framed ones
    // into a set apart.
    botao = nomeado(new QRadioButton(texto, tela_), nome);
    if (marcada)
        botao->setChecked(true);
    return inteiro(botao);
}

FormularioDeFiltros& FormularioDeFiltros::metades(QWidget* esquerda, QWidget* direita)
{
    poeLinha(Linha::Tipo::Metades, QString(), esquerda);
    linhas_.last().fim = direita;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::metades(const QString& esquerda, const QString& direita)
{
    poeLinha(Linha::Tipo::Metades, esquerda);
    linhas_.last().entre = direita;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::aoFimDaLinha()
{
    // The control was stated as a row of its own; that row is removed and its control handed to
    // the row before it. So at least two rows must have been stated, the last one holding the
    // control: campo(...), inteiro(botao), aoFimDaLinha().
    QWidget* controle = linhas_.takeLast().campo;
    linhas_.last().noFim = controle;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::aDireita(int linhas)
{
    QWidget* controle = linhas_.takeLast().campo;
    // The walk goes back over field rows to the first of their grid, because MontaGrade counts the
    // `linhas` to span from that row. With a Grade mark at index 2 and fields left at 3 and 4,
    // `primeira` starts at 4, moves to 3 and stops there.
    qsizetype primeira = linhas_.size() - 1;
    while (primeira > 0 && DoCampo(linhas_[primeira - 1]))
        --primeira;
    linhas_[primeira].aDireita = controle;
    linhas_[primeira].linhasADireita = linhas;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::legendaNoTopo()
{
    linhas_.last().legendaNoTopo = true;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::estica()
{
    // What grows depends on the row: a field or a period in columns takes spare width, a whole row
    // takes spare height, and inside Colunas it depends on where the field falls.
    linhas_.last().estica = true;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::titulo(const QString& texto)
{
    return poeLinha(Linha::Tipo::Titulo, texto);
}

FormularioDeFiltros& FormularioDeFiltros::inteiro(QWidget* controle)
{
    return poeLinha(Linha::Tipo::Inteiro, QString(), controle);
}

FormularioDeFiltros& FormularioDeFiltros::cabecalho(const QString& texto)
{
    return poeLinha(Linha::Tipo::Cabecalho, texto);
}

FormularioDeFiltros& FormularioDeFiltros::cabecalho(QLabel* cabecalho)
{
    poeLinha(Linha::Tipo::Cabecalho);
    linhas_.last().rotulo = cabecalho;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::periodo(const QString& legenda, exq::MaskedEdit* inicio, const QString& entre,
                                                  exq::MaskedEdit* fim)
{
    return periodoDe(Linha::Tipo::PeriodoEmColunas, inicio, legenda, fim, entre);
}

FormularioDeFiltros& FormularioDeFiltros::periodoJunto(const QString& legenda, exq::MaskedEdit* inicio,
                                                       const QString& entre, exq::MaskedEdit* fim)
{
    return periodoDe(Linha::Tipo::PeriodoJunto, inicio, legenda, fim, entre);
}

FormularioDeFiltros& FormularioDeFiltros::dupla(const QString& legenda, QWidget* campo, const QString& segunda,
                                                QWidget* segundo)
{
    // Two captioned fields borrow the row type of a period in columns, so they line up with the
    // dates above and below them in the same grid: caption, field, caption, field.
    poeLinha(Linha::Tipo::PeriodoEmColunas, legenda, campo);
    linhas_.last().entre = segunda;
    linhas_.last().fim = segundo;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::dupla(const QString& legenda, QWidget* campo, QLabel* segunda,
                                                QWidget* segundo)
{
    dupla(legenda, campo, QString(), segundo);
    linhas_.last().rotuloFim = segunda;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::campo(QLabel* legenda, QWidget* campo)
{
    poeLinha(Linha::Tipo::Campo, QString(), campo);
    linhas_.last().rotulo = legenda;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::abaixo(QWidget* controle, QWidget* campo)
{
    // The search also looks in `caixas`, so a control can be hung under a box that is itself under
    // a field; both end up in the same row's list, in the order stated. `campo` has to be in a row
    // already, or `controle` is recorded nowhere.
    for (Linha& l : linhas_)
        if (l.campo == campo || l.caixas.contains(campo))
            l.caixas << controle;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::botao(QPushButton* botao)
{
    botoes_ << botao;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::grade()
{
    return poeLinha(Linha::Tipo::Grade);
}

FormularioDeFiltros& FormularioDeFiltros::colunas(int n)
{
    poeLinha(Linha::Tipo::Colunas);
    linhas_.last().porLinha = n;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::quadros(int porLinha, bool emGrupo)
{
    poeLinha(Linha::Tipo::Quadros);
    linhas_.last().porLinha = porLinha;
    linhas_.last().emGrupo = emGrupo;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::aoLado()
{
    return poeLinha(Linha::Tipo::AoLado);
}

FormularioDeFiltros& FormularioDeFiltros::emGrupo(const QString& titulo)
{
    return poeLinha(Linha::Tipo::EmGrupo, titulo);
}

FormularioDeFiltros& FormularioDeFiltros::coluna()
{
    return poeLinha(Linha::Tipo::Coluna);
}

FormularioDeFiltros& FormularioDeFiltros::botoesAoLado(bool embaixo)
{
    botoesAoLado_ = true;
    botoesEmbaixo_ = embaixo;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::botao(QPushButton*& botao, const char* nome, const QString& legenda)
{
    botao = nomeado(new QPushButton(legenda, tela_), nome);
    // Inside a QDialog push buttons are auto-default, and Enter in a field could press one of
    // them; turning it off prevents that for this button.
    botao->setAutoDefault(false);
    botoes_ << botao;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::botaoAEsquerda(QPushButton*& botao, const char* nome, const QString& legenda)
{
    // The parameter hides the method of the same name, hence `this->`. The method appends the
    // button and the move then brings it to the front, so of two left buttons the one stated later
    // stands leftmost.
    this->botao(botao, nome, legenda);
    botoes_.move(botoes_.size() - 1, 0);
    return *this;
}

// Decides which rows belong to a grid of fields; the first row refused here ends the grid.
// PeriodoEmGrupo is left out because it is framed as a section of its own, and MontaColunas admits
// it explicitly.
bool FormularioDeFiltros::DoCampo(const Linha& l)
{
    switch (l.tipo) {
    case Linha::Tipo::Campo:
    case Linha::Tipo::PeriodoEmColunas:
    case Linha::Tipo::PeriodoJunto:
    case Linha::Tipo::Titulo:
    case Linha::Tipo::Inteiro:
    case Linha::Tipo::SobOsCampos:
    case Linha::Tipo::Metades:
        return true;
    default:
        return false;
    }
}

// The grid that starts at `i`: each caption in the first column and its field across the others,
// a box under its field; `i` ends past its last row.
QLayout* FormularioDeFiltros::MontaGrade(qsizetype& i, bool& cresce) const
{
    // A period in columns takes four; every other row's field spans the columns after its
    // caption, a whole row all of them.
    int colunas = 2;
    // Counted before placing anything, because the spans below depend on it. The row that needs
    // the most columns decides: a period gives 4, and a later row with a control at its end cannot
    // bring that back to 3.
    for (qsizetype j = i; j < linhas_.size() && DoCampo(linhas_[j]); ++j)
        if (linhas_[j].tipo == Linha::Tipo::PeriodoEmColunas)
            colunas = 4;
        else if (linhas_[j].noFim)
            colunas = std::max(colunas, 3);
    auto* grade = new QGridLayout;
    int linha = 0;
    // The control at the right goes in after the last row it stands beside: the tab order of a
    // page (made in the order of its layout when it scrolls) reaches it after those rows' fields.
    struct {
        QWidget* controle = nullptr;
        int primeira = 0;
        int linhas = 0;
    } aDireita;
    // A held control goes into the column just past the grid's own. With aDireita(2) on a grid of
    // three rows without boxes, `linha` reaches 2 after the second, and the control lands at row
    // 0, spanning rows 0 and 1.
    const auto poeADireita = [&](bool noFim) {
        if (aDireita.controle && (noFim || linha >= aDireita.primeira + aDireita.linhas)) {
            grade->addWidget(aDireita.controle, aDireita.primeira, colunas, aDireita.linhas, 1);
            aDireita.controle = nullptr;
        }
    };
    for (; i < linhas_.size() && DoCampo(linhas_[i]); ++i) {
        const Linha& l = linhas_[i];
        switch (l.tipo) {
        case Linha::Tipo::Campo:
            // Legenda makes a new label for a text caption on each call, so it is called once per
            // row and its result kept.
            if (QLabel* legenda = Legenda(l))
                grade->addWidget(legenda, linha, 0, l.legendaNoTopo ? Qt::AlignTop : Qt::Alignment());
            // With 3 columns and a control at the end, the field spans 3 - 2 = 1 column and the
            // control takes column 2; with no such control it spans 3 - 1 = 2.
            grade->addWidget(l.campo, linha, 1, 1, colunas - (l.noFim ? 2 : 1));
            if (l.noFim)
                grade->addWidget(l.noFim, linha, colunas - 1);
            if (l.estica)
                grade->setColumnStretch(1, 1);
            break;
        case Linha::Tipo::PeriodoEmColunas:
            if (!l.legenda.isEmpty())
                grade->addWidget(new QLabel(l.legenda, tela_), linha, 0);
            grade->addWidget(l.campo, linha, 1);
            if (l.fim) {
                grade->addWidget(l.rotuloFim ? l.rotuloFim : new QLabel(l.entre, tela_), linha, 2);
                grade->addWidget(l.fim, linha, 3);
            }
            if (l.estica) {
                grade->setColumnStretch(1, 1);
                if (l.fim)
                    grade->setColumnStretch(3, 1);
            }
            break;
        case Linha::Tipo::PeriodoJunto:
            grade->addWidget(new QLabel(l.legenda, tela_), linha, 0);
            grade->addLayout(periodoEmFila(QString(), l.campo, l.entre, l.fim, true, tela_), linha, 1, 1, colunas - 1);
            break;
        case Linha::Tipo::Titulo:
            grade->addWidget(new QLabel(l.legenda, tela_), linha, 0, 1, colunas);
            break;
        case Linha::Tipo::Inteiro:
            grade->addWidget(l.campo, linha, 0, 1, colunas);
            if (l.estica) {
                // The row stretch works only inside this grid; `cresce` lets Arranja give the grid
                // itself the spare height of its column.
                grade->setRowStretch(linha, 1);
                cresce = true;
            }
            break;
        case Linha::Tipo::SobOsCampos:
            grade->addWidget(l.campo, linha, 1, 1, colunas - 1);
            break;
        case Linha::Tipo::Metades:
            grade->addWidget(l.campo ? l.campo : new QLabel(l.legenda, tela_), linha, 0, 1, colunas / 2);
            grade->addWidget(l.fim ? l.fim : new QLabel(l.entre, tela_), linha, colunas / 2, 1, colunas / 2);
            break;
        default:
            break;
        }
        if (l.aDireita)
            aDireita = {l.aDireita, linha, l.linhasADireita};
        ++linha;
        // Boxes take grid rows of their own, so they count in the span of a control at the right:
        // a field with one box uses up two.
        for (QWidget* caixa : l.caixas)
            grade->addWidget(caixa, linha++, 1, 1, colunas - 1);
        poeADireita(false);
    }
    // A span longer than the rows stated never reaches its limit inside the loop; this last call
    // places the control anyway.
    poeADireita(true);
    return grade;
}

// The row of panels stated after the mark at `i`: each in a column of its own, its caption over
// it and its box under it, wrapping after `porLinha`; `i` ends past its last panel. Panels with
// no caption, in one row, stand side by side in a plain row (a box under its control).
QLayout* FormularioDeFiltros::MontaQuadros(qsizetype& i) const
{
    const Linha& marca = linhas_[i++];
    const qsizetype primeiro = i;
    // A plain row has no place above its controls, so one caption, a limit per line or a frame is
    // enough to require the grid. Captions of periods do not count, since they stand in line with
    // the dates.
    bool simples = marca.porLinha == 0 && !marca.emGrupo;
    for (; i < linhas_.size() && DoCampo(linhas_[i]); ++i) {
        const Linha& l = linhas_[i];
        if (l.rotulo || l.tipo == Linha::Tipo::Titulo || (l.tipo == Linha::Tipo::Campo && !l.legenda.isEmpty()))
            simples = false;
    }
    if (simples) {
        auto* fila = new QHBoxLayout;
        for (qsizetype j = primeiro; j < i; ++j) {
            const Linha& l = linhas_[j];
            if (l.tipo == Linha::Tipo::PeriodoEmColunas || l.tipo == Linha::Tipo::PeriodoJunto) {
                fila->addWidget(new QLabel(l.legenda, tela_));
                fila->addWidget(l.campo);
                fila->addWidget(new QLabel(l.entre, tela_));
                fila->addWidget(l.fim);
                if (l.tipo == Linha::Tipo::PeriodoJunto)
                    fila->addStretch();
            } else if (!l.caixas.isEmpty()) {
                auto* coluna = new QVBoxLayout;
                coluna->addWidget(l.campo);
                for (QWidget* caixa : l.caixas)
                    coluna->addWidget(caixa);
                fila->addLayout(coluna);
            } else {
                for (QWidget* w : {l.campo, l.fim})
                    if (w)
                        fila->addWidget(w);
            }
        }
        return fila;
    }
    auto* grade = new QGridLayout;
    for (qsizetype j = primeiro, k = 0; j < i; ++j, ++k) {
        const Linha& l = linhas_[j];
        const int coluna = int(marca.porLinha > 0 ? k % marca.porLinha : k);
        // A line of panels takes three grid rows: caption, control, box. With `porLinha` 2, panel
        // k = 3 falls in column 1 with base 3: caption in row 3, control in 4, box in 5. With 0
        // the panels do not wrap.
        const int base = int(marca.porLinha > 0 ? (k / marca.porLinha) * 3 : 0);
        if (l.tipo == Linha::Tipo::Titulo) {
            grade->addWidget(new QLabel(l.legenda, tela_), base, coluna);
            continue;
        }
        if (marca.emGrupo) {
            // The caption becomes the frame's title. Adding the control to the frame's layout also
            // makes it a child of the frame, so hiding or disabling the group reaches it.
            auto* grupo = new QGroupBox(l.legenda, tela_);
            auto* dentro = new QVBoxLayout(grupo);
            dentro->addWidget(l.campo);
            for (QWidget* caixa : l.caixas)
                dentro->addWidget(caixa);
            grade->addWidget(grupo, base + 1, coluna);
            continue;
        }
        const bool periodo = l.tipo == Linha::Tipo::PeriodoEmColunas || l.tipo == Linha::Tipo::PeriodoJunto;
        // periodoEmFila writes a period's caption itself; calling Legenda for it would create a
        // second label with no place in the grid.
        if (QLabel* legenda = periodo ? nullptr : Legenda(l))
            grade->addWidget(legenda, base, coluna);
        if (periodo)
            grade->addLayout(
                periodoEmFila(l.legenda, l.campo, l.entre, l.fim, l.tipo == Linha::Tipo::PeriodoJunto, tela_), base + 1,
                coluna);
        else if (l.campo)
            grade->addWidget(l.campo, base + 1, coluna);
        if (l.caixas.size() == 1) {
            grade->addWidget(l.caixas.first(), base + 2, coluna);
        } else if (!l.caixas.isEmpty()) {
            auto* caixas = new QVBoxLayout;
            for (QWidget* caixa : l.caixas)
                caixas->addWidget(caixa);
            grade->addLayout(caixas, base + 2, coluna);
        }
    }
    return grade;
}

// The grid of captions over fields stated after the mark at `i`: the first fields side by side,
// the others each across the grid (a framed period one of them); `i` ends past its last field.
QLayout* FormularioDeFiltros::MontaColunas(qsizetype& i, bool& cresce) const
{
    const int n = linhas_[i++].porLinha;
    auto* grade = new QGridLayout;
    int coluna = 0;
    // Rows 0 and 1 hold the captions and fields of the first `n`, so the remaining ones start at
    // 2. With n = 2, a third field has its caption in row 2 and stands in row 3 itself.
    int linha = 2;
    const auto poe = [&](QLabel* legenda, QWidget* campo, bool estica = false) {
        if (coluna < n) {
            if (legenda)
                grade->addWidget(legenda, 0, coluna);
            if (estica)
                grade->setColumnStretch(coluna, 1);
            grade->addWidget(campo, 1, coluna++);
            return;
        }
        if (legenda)
            grade->addWidget(legenda, linha++, 0, 1, n);
        if (estica) {
            // Set after the caption has advanced `linha`, so the stretch falls on the field's row
            // and not on the caption's.
            grade->setRowStretch(linha, 1);
            cresce = true;
        }
        grade->addWidget(campo, linha++, 0, 1, n);
    };
    for (; i < linhas_.size() && (DoCampo(linhas_[i]) || linhas_[i].tipo == Linha::Tipo::PeriodoEmGrupo); ++i) {
        const Linha& l = linhas_[i];
        if (l.tipo == Linha::Tipo::PeriodoEmGrupo) {
            poe(nullptr, MontaSozinho(l));
            continue;
        }
        if (!l.campo)
            continue;
        // A row with a second field counts as two places: with n = 2, a single period fills both
        // columns, each date under its own caption.
        poe(Legenda(l), l.campo, l.estica);
        if (l.fim)
            poe(l.entre.isEmpty() ? nullptr : new QLabel(l.entre, tela_), l.fim, l.estica);
    }
    return grade;
}

QLabel* FormularioDeFiltros::Legenda(const Linha& l) const
{
    if (l.rotulo)
        return l.rotulo;
    return l.legenda.isEmpty() ? nullptr : new QLabel(l.legenda, tela_);
}

// A heading (in bold, or the screen's own), or the period framed in its group.
QWidget* FormularioDeFiltros::MontaSozinho(const Linha& l) const
{
    if (l.tipo == Linha::Tipo::Cabecalho) {
        if (l.rotulo)
            return l.rotulo;
        auto* cabecalho = new QLabel(l.legenda, tela_);
        QFont fonte = cabecalho->font();
        fonte.setBold(true);
        cabecalho->setFont(fonte);
        return cabecalho;
    }
    auto* grupo = new QGroupBox(l.grupo, tela_);
    auto* datas = new QHBoxLayout(grupo);
    datas->addWidget(new QLabel(l.legenda, grupo));
    datas->addWidget(l.campo);
    datas->addWidget(new QLabel(l.entre, grupo));
    datas->addWidget(l.fim);
    if (l.junto)
        datas->addStretch();
    return grupo;
}

void FormularioDeFiltros::Monta()
{
    QBoxLayout* tela = Arranja(false);
    tela_->setLayout(tela);
    // SetFixedSize holds the window at the size its contents ask for: the user cannot resize it,
    // and it adjusts itself when controls are shown or hidden.
    tela->setSizeConstraint(QLayout::SetFixedSize);
}

void FormularioDeFiltros::MontaLivre()
{
    tela_->setLayout(Arranja(false));
}

// The layout comes back without being set on the screen: the caller has to install it or add it to
// another one, and owns it until then.
QBoxLayout* FormularioDeFiltros::Separado()
{
    return Arranja(true);
}

QBoxLayout* FormularioDeFiltros::Arranja(bool semBotoes) const
{
    // The window's columns (most forms have one), each a column of rows of sections side by side
    // (most rows hold one); a section that grows takes the height left over in its column.
    struct Secao {
        QWidget* widget;
        QLayout* layout;
        bool cresce;
    };
    QList<QList<QList<Secao>>> colunas(1);
    bool aoLado = false;
    QString grupo;
    // `aoLado` and `grupo` last for one section: marks set them, and the next section uses and
    // clears them, so the two can be combined in either order. At the top of a column there is no
    // row to join, and `aoLado` then opens a new one.
    const auto poe = [this, &colunas, &aoLado, &grupo](QWidget* widget, QLayout* layout, bool cresce = false) {
        if (!grupo.isEmpty()) {
            auto* moldura = new QGroupBox(grupo, tela_);
            if (widget) {
                auto* dentro = new QVBoxLayout(moldura);
                dentro->addWidget(widget);
            } else {
                moldura->setLayout(layout);
            }
            // Once framed, the section counts as a widget, so a plain row inside it is not broken
            // up by `acrescenta` below.
            widget = moldura;
            layout = nullptr;
            grupo.clear();
        }
        auto& filas = colunas.last();
        if (aoLado && !filas.isEmpty())
            filas.last().append({widget, layout, cresce});
        else
            filas.append({{widget, layout, cresce}});
        aoLado = false;
    };
    // The builders advance `i` past the rows they consume, and the other cases do it themselves. A
    // new Tipo needs a case here or a place in DoCampo: MontaGrade does not move past a row that
    // DoCampo refuses, so the loop would never end.
    for (qsizetype i = 0; i < linhas_.size();) {
        const Linha& l = linhas_[i];
        bool cresce = false;
        switch (l.tipo) {
        case Linha::Tipo::AoLado:
            aoLado = true;
            ++i;
            break;
        case Linha::Tipo::EmGrupo:
            grupo = l.legenda;
            ++i;
            break;
        case Linha::Tipo::Coluna:
            colunas.append(QList<QList<Secao>>());
            ++i;
            break;
        case Linha::Tipo::Grade:
            ++i;
            break;
        case Linha::Tipo::Cabecalho:
        case Linha::Tipo::PeriodoEmGrupo:
            poe(MontaSozinho(l), nullptr);
            ++i;
            break;
        case Linha::Tipo::Quadros:
            poe(nullptr, MontaQuadros(i));
            break;
        case Linha::Tipo::Colunas: {
            QLayout* grade = MontaColunas(i, cresce);
            poe(nullptr, grade, cresce);
            break;
        }
        default: {
            QLayout* grade = MontaGrade(i, cresce);
            poe(nullptr, grade, cresce);
            break;
        }
        }
    }

    QBoxLayout* tela = colunas.size() > 1 ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    // A plain row of panels shares the row it stands in: its fields go into it one by one.
    const auto acrescenta = [](QBoxLayout* caixa, const Secao& secao) {
        if (secao.widget) {
            caixa->addWidget(secao.widget);
        } else if (auto* fila = qobject_cast<QHBoxLayout*>(secao.layout)) {
            // A column of the row (a box under its control) goes in as a layout of the row, so
            // that it keeps the row's spacing.
            while (QLayoutItem* item = fila->takeAt(0)) {
                if (QLayout* coluna = item->layout())
                    caixa->addLayout(coluna);
                else
                    caixa->addItem(item);
            }
            // By now the row is empty; its controls belong to their parent widget and not to the
            // layout, so deleting it does not touch them.
            delete fila;
        } else {
            caixa->addLayout(secao.layout);
        }
    };
    QBoxLayout* botoes = nullptr;
    QBoxLayout* ultima = tela;
    for (qsizetype c = 0; c < colunas.size(); ++c) {
        const auto& filas = colunas[c];
        const bool derradeira = c == colunas.size() - 1;
        QBoxLayout* coluna = tela;
        if (colunas.size() > 1) {
            coluna = new QVBoxLayout;
            tela->addLayout(coluna);
        }
        for (qsizetype f = 0; f < filas.size(); ++f) {
            // Only the last row of the last column can receive the buttons, and then even a single
            // section goes into a horizontal row, to make room beside it. A section placed in such
            // a row gets no stretch, whatever its `cresce`.
            const bool comBotoes = derradeira && botoesAoLado_ && f == filas.size() - 1;
            if (filas[f].size() == 1 && !comBotoes) {
                const Secao& secao = filas[f].first();
                if (secao.widget)
                    coluna->addWidget(secao.widget, secao.cresce ? 1 : 0);
                else
                    coluna->addLayout(secao.layout, secao.cresce ? 1 : 0);
                continue;
            }
            auto* fila = new QHBoxLayout;
            for (const auto& secao : filas[f])
                acrescenta(fila, secao);
            coluna->addLayout(fila);
            if (comBotoes)
                botoes = fila;
        }
        // Every column but the last (under which the buttons stand) keeps its sections at its top.
        if (!derradeira)
            coluna->addStretch();
        ultima = coluna;
    }
    // Without this return a form with no buttons would still get a button row holding just a
    // stretch. Buttons that were stated are placed even when `semBotoes` is true.
    if (semBotoes && !botoes && botoes_.isEmpty())
        return tela;
    if (!botoes) {
        botoes = new QHBoxLayout;
        ultima->addLayout(botoes);
    }
    botoes->addStretch();
    for (QPushButton* botao : botoes_)
        botoes->addWidget(botao, 0, botoesEmbaixo_ ? Qt::AlignBottom : Qt::Alignment());
    return tela;
}

} // namespace exq::reports
