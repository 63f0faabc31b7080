#pragma once

#include "core/services/ListServices.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace exq::registries {

// One data control of a reference registry, bound to one column of its table; the
// procedures take it as the parameter "@" + column.
struct Campo {
    enum class Tipo { Texto, Memo, Marca, Inteiro, Cor };
    Campo(QString coluna_, QString rotulo_, Tipo tipo_ = Tipo::Texto, int tamanho_ = 0, bool maiusculas_ = false,
          bool apara_ = false, bool nuloSeVazio_ = false, QString nota_ = {})
        : coluna(std::move(coluna_)), rotulo(std::move(rotulo_)), tipo(tipo_), tamanho(tamanho_),
          maiusculas(maiusculas_), apara(apara_), nuloSeVazio(nuloSeVazio_), nota(std::move(nota_))
    {
    }
    QString coluna;
    QString rotulo;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;          // largest number of characters (0: any)
    bool maiusculas = false;  // typed in upper case
    bool apara = false;       // sent without the blanks around it
    bool nuloSeVazio = false; // a blank text (or 0) is sent as Null
    QString nota;             // a note shown beside the control
};

// One item of the "Localizar por:" combo and the condition it adds while searching.
struct Busca {
    enum class Modo {
        Contem,    // the column contains the text, without regard to case and accents
        ComecaCom, // the column begins with the text, without regard to case and accents
        Numero,    // the column equals the text read as a whole number
        SimNao,    // "SIM" compares the flag with 1, "NÃO" with 0; any other text adds nothing
    };
    Busca(QString item_, QString coluna_, Modo modo_ = Modo::Contem, bool apara_ = false)
        : item(std::move(item_)), coluna(std::move(coluna_)), modo(modo_), apara(apara_)
    {
    }
    QString item;
    QString coluna;
    Modo modo = Modo::Contem;
    bool apara = false; // the text without the blanks around it
};

// One column shown by the list grid.
struct ColunaGrade {
    ColunaGrade(QString campo_, QString titulo_, int largura_ = 150, TFormatoColunaDbGrid formato_ = TSemFormato)
        : campo(std::move(campo_)), titulo(std::move(titulo_)), largura(largura_), formato(formato_)
    {
    }
    QString campo;
    QString titulo;
    int largura = 150;
    TFormatoColunaDbGrid formato = TSemFormato;
};

// The refusal of a name that another row of the table already has.
struct Duplicidade {
    QString aoIncluir; // both sentences, separated by two line breaks
    QString aoAlterar;
};

class TCadastroReferencia;

// Everything one reference registry screen differs in; the screens are built from a table of
// these, not written one by one.
struct DescricaoCadastro {
    QString classe;
    QString titulo;
    QString tabela;
    QString chave;
    QString colunasLista; // the select list: raw columns, then the display columns
    QString ordem;        // ORDER BY (empty: the searched column while searching)
    int limite = 100;     // rows outside a search; 0 = every row
    bool buscaSempre = false; // the search condition applies also while browsing
    QString spi, spu, spd;
    qint64 direitoTela = 0, direitoInclui = 0, direitoAltera = 0, direitoExclui = 0;
    QList<Campo> campos; // the first is the record's name
    QList<Busca> buscas;
    QList<ColunaGrade> grade;
    QString nomeVazio;          // message when the trimmed name is empty (none: no check)
    bool duplicidadeAtiva = false;
    Duplicidade duplicidade;
    QStringList marcarAoIncluir; // flags ticked on a new record
    QString nota;                // note shown on the data tab
    bool listaAposGravar = false; // the list tab is shown after a save
    bool listaCompleta = false;   // after a save or a delete the list shows every row, not the key
    bool copiaSemLinhas = false;  // SetFields also runs on an empty list (clears the controls)
    bool semFoco = false;
    bool enviaChaveNaInclusao = false; // the insert also receives the current key
    // A further check before saving; returns the refusal message (empty: accepted) and the
    // control to focus.
    std::function<QString(TCadastroReferencia&, QWidget*& foco)> validacao;
};

// The table of every registry built from a description.
const QList<DescricaoCadastro>& descricoes();
const DescricaoCadastro& descricao(const QString& classe);

} // namespace exq::registries
