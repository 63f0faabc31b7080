#include "core/frames/FormularioDeFiltros.h"

#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace exq::reports {

namespace {

exq::MaskedEdit* dataNomeada(const char* nome, QWidget* tela)
{
    auto* campo = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tela);
    campo->setObjectName(QLatin1String(nome));
    return campo;
}

} // namespace

FormularioDeFiltros::FormularioDeFiltros(QWidget* tela) : tela_(tela) {}

FormularioDeFiltros& FormularioDeFiltros::periodo(exq::MaskedEdit*& inicio, const char* nomeInicio,
                                                  const QString& legenda, exq::MaskedEdit*& fim, const char* nomeFim,
                                                  const QString& entre)
{
    inicio = dataNomeada(nomeInicio, tela_);
    fim = dataNomeada(nomeFim, tela_);
    linhas_ << Linha{Linha::Tipo::PeriodoEmColunas, legenda, inicio, entre, fim, QString(), false};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::periodoJunto(exq::MaskedEdit*& inicio, const char* nomeInicio,
                                                       const QString& legenda, exq::MaskedEdit*& fim,
                                                       const char* nomeFim, const QString& entre)
{
    inicio = dataNomeada(nomeInicio, tela_);
    fim = dataNomeada(nomeFim, tela_);
    linhas_ << Linha{Linha::Tipo::PeriodoJunto, legenda, inicio, entre, fim, QString(), false};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::periodoEmGrupo(const QString& grupo, exq::MaskedEdit*& inicio,
                                                         const char* nomeInicio, const QString& legenda,
                                                         exq::MaskedEdit*& fim, const char* nomeFim,
                                                         const QString& entre, bool junto)
{
    inicio = dataNomeada(nomeInicio, tela_);
    fim = dataNomeada(nomeFim, tela_);
    linhas_ << Linha{Linha::Tipo::PeriodoEmGrupo, legenda, inicio, entre, fim, grupo, junto};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::lista(exq::QueryCombo*& lista, const char* nome, const QString& legenda,
                                                const QString& todos, int largura)
{
    lista = exq::QueryCombo::DeFiltro(QLatin1String(nome), todos, largura, tela_);
    return campo(legenda, lista);
}

FormularioDeFiltros& FormularioDeFiltros::escolha(QComboBox*& lista, const char* nome, const QString& legenda,
                                                  int largura)
{
    lista = new QComboBox(tela_);
    lista->setObjectName(QLatin1String(nome));
    if (largura > 0)
        lista->setMinimumWidth(largura);
    return campo(legenda, lista);
}

FormularioDeFiltros& FormularioDeFiltros::campo(const QString& legenda, QWidget* campo)
{
    linhas_ << Linha{Linha::Tipo::Campo, legenda, campo, QString(), nullptr, QString(), false};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::titulo(const QString& texto)
{
    linhas_ << Linha{Linha::Tipo::Titulo, texto, nullptr, QString(), nullptr, QString(), false};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::cabecalho(const QString& texto)
{
    linhas_ << Linha{Linha::Tipo::Cabecalho, texto, nullptr, QString(), nullptr, QString(), false};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::inteiro(QWidget* controle)
{
    linhas_ << Linha{Linha::Tipo::Inteiro, QString(), controle, QString(), nullptr, QString(), false};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::botao(QPushButton*& botao, const char* nome, const QString& legenda)
{
    botao = new QPushButton(legenda, tela_);
    botao->setObjectName(QLatin1String(nome));
    botao->setAutoDefault(false);
    botoes_ << botao;
    return *this;
}

bool FormularioDeFiltros::NaGrade(const Linha& linha)
{
    return linha.tipo != Linha::Tipo::PeriodoEmGrupo && linha.tipo != Linha::Tipo::Cabecalho;
}

void FormularioDeFiltros::Monta()
{
    // The window's column, top to bottom: grids, headings and framed periods.
    QList<std::pair<QWidget*, QLayout*>> itens;
    QGridLayout* grade = nullptr;
    int colunas = 2;
    int linha = 0;
    for (qsizetype i = 0; i < linhas_.size(); ++i) {
        const Linha& l = linhas_[i];
        if (!NaGrade(l)) {
            grade = nullptr;
            if (l.tipo == Linha::Tipo::Cabecalho) {
                auto* cabecalho = new QLabel(l.legenda, tela_);
                QFont fonte = cabecalho->font();
                fonte.setBold(true);
                cabecalho->setFont(fonte);
                itens.append({cabecalho, nullptr});
            } else {
                auto* grupo = new QGroupBox(l.grupo, tela_);
                auto* datas = new QHBoxLayout(grupo);
                datas->addWidget(new QLabel(l.legenda, grupo));
                datas->addWidget(l.campo);
                datas->addWidget(new QLabel(l.entre, grupo));
                datas->addWidget(l.fim);
                if (l.junto)
                    datas->addStretch();
                itens.append({grupo, nullptr});
            }
            continue;
        }
        if (!grade) {
            // A period in columns takes four; every other row's field spans the columns after
            // its caption, a whole row all of them.
            grade = new QGridLayout;
            itens.append({nullptr, grade});
            linha = 0;
            colunas = 2;
            for (qsizetype j = i; j < linhas_.size() && NaGrade(linhas_[j]); ++j)
                if (linhas_[j].tipo == Linha::Tipo::PeriodoEmColunas)
                    colunas = 4;
        }
        switch (l.tipo) {
        case Linha::Tipo::Campo:
            grade->addWidget(new QLabel(l.legenda, tela_), linha, 0);
            grade->addWidget(l.campo, linha, 1, 1, colunas - 1);
            break;
        case Linha::Tipo::PeriodoEmColunas:
            grade->addWidget(new QLabel(l.legenda, tela_), linha, 0);
            grade->addWidget(l.campo, linha, 1);
            grade->addWidget(new QLabel(l.entre, tela_), linha, 2);
            grade->addWidget(l.fim, linha, 3);
            break;
        case Linha::Tipo::PeriodoJunto: {
            grade->addWidget(new QLabel(l.legenda, tela_), linha, 0);
            auto* periodo = new QHBoxLayout;
            periodo->addWidget(l.campo);
            periodo->addWidget(new QLabel(l.entre, tela_));
            periodo->addWidget(l.fim);
            periodo->addStretch();
            grade->addLayout(periodo, linha, 1, 1, colunas - 1);
            break;
        }
        case Linha::Tipo::Titulo:
            grade->addWidget(new QLabel(l.legenda, tela_), linha, 0, 1, colunas);
            break;
        case Linha::Tipo::Inteiro:
            grade->addWidget(l.campo, linha, 0, 1, colunas);
            break;
        case Linha::Tipo::PeriodoEmGrupo:
        case Linha::Tipo::Cabecalho:
            break;
        }
        ++linha;
    }

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* botao : botoes_)
        botoes->addWidget(botao);

    auto* tela = new QVBoxLayout(tela_);
    for (const auto& [widget, layout] : itens) {
        if (widget)
            tela->addWidget(widget);
        else
            tela->addLayout(layout);
    }
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace exq::reports
