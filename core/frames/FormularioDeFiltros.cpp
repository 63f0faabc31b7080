#include "core/frames/FormularioDeFiltros.h"

#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    linhas_ << Linha{Linha::Tipo::PeriodoEmColunas, legenda, inicio, entre, fim};
    periodoEmColunas_ = true;
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::periodoJunto(exq::MaskedEdit*& inicio, const char* nomeInicio,
                                                       const QString& legenda, exq::MaskedEdit*& fim,
                                                       const char* nomeFim, const QString& entre)
{
    inicio = dataNomeada(nomeInicio, tela_);
    fim = dataNomeada(nomeFim, tela_);
    linhas_ << Linha{Linha::Tipo::PeriodoJunto, legenda, inicio, entre, fim};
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
    linhas_ << Linha{Linha::Tipo::Campo, legenda, campo, QString(), nullptr};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::titulo(const QString& texto)
{
    linhas_ << Linha{Linha::Tipo::Titulo, texto, nullptr, QString(), nullptr};
    return *this;
}

FormularioDeFiltros& FormularioDeFiltros::inteiro(QWidget* controle)
{
    linhas_ << Linha{Linha::Tipo::Inteiro, QString(), controle, QString(), nullptr};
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

void FormularioDeFiltros::Monta()
{
    // A period in columns takes four; every other row's field spans the columns after its
    // caption, a whole row all of them.
    const int colunas = periodoEmColunas_ ? 4 : 2;
    auto* grade = new QGridLayout;
    int linha = 0;
    for (const Linha& l : linhas_) {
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
        }
        ++linha;
    }

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* botao : botoes_)
        botoes->addWidget(botao);

    auto* tela = new QVBoxLayout(tela_);
    tela->addLayout(grade);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace exq::reports
