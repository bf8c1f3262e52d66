{ An independent reader of 6-byte reals: Free Pascal's real48 type. Each
  input line is "d <12 hex digits>" (the bytes as a double, its 64 bits in
  hex) or "s <12 hex digits> <width> <decimals>" (the number written by
  Str with that width and those decimals, between brackets). }
program real48io;
{$mode objfpc}{$H+}
uses sysutils;
var
  line, s: string;
  parts: TStringArray;
  r: real48;
  d: double;
  i: integer;
begin
  while not eof(input) do
  begin
    readln(line);
    parts := line.Split([' ']);
    for i := 0 to 5 do
      r[i] := StrToInt('$' + Copy(parts[1], 2 * i + 1, 2));
    d := real2double(r);
    if parts[0] = 'd' then
      writeln(IntToHex(PInt64(@d)^, 16))
    else
    begin
      Str(d: StrToInt(parts[2]): StrToInt(parts[3]), s);
      writeln('[', s, ']');
    end;
  end;
end.
